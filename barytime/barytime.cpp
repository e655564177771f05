// barytime.cpp - filter: Julian Dates to the solar-system barycentre.
//
// Reads pairs (time as Julian Date, value) from standard input until its
// end, then writes for each pair, in input order, the corrected time and
// the unchanged value as "(F15.7,1X,F15.6)".  Arguments are ignored.
// A token that is not a number, or a failure to read or write: one line
// on standard error and exit status 1 (nothing on standard output when
// the input is at fault).

#include "btcorr.h"
#include "btio.h"

#include <cstdio>
#include <iostream>
#include <string>

int main()
{
    std::ios::sync_with_stdio(false);
    const Target tg = target_setup();

    PairStore store;
    std::string message;
    if (!read_pairs(std::cin, store, message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }

    std::string out;
    out.reserve(1 << 17);
    for (const auto &chunk : store.chunks) {
        for (const Pair &p : chunk) {
            put_line(out, bary_time(p.t, tg), p.y);
            if (out.size() >= (1 << 16)) {
                std::fwrite(out.data(), 1, out.size(), stdout);
                out.clear();
            }
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "barytime: error writing standard output\n");
        return 1;
    }
    return 0;
}
