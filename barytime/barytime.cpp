// barytime.cpp - filter: Julian Dates to the solar-system barycentre.
//
// Without arguments (the plain mode, the built-in legacy target): reads
// pairs (time as Julian Date, value) from standard input until its end,
// then writes for each pair, in input order, the corrected time and the
// unchanged value as "(F15.7,1X,F15.6)".  A token that is not a number,
// one too large for a double, a time whose corrected value does not fit
// F15.7, or a failure to read or write: one line on standard error and
// exit status 1 (nothing on standard output when the input is at fault).
//
// With arguments (the target mode): see btopts.h and bttarget.h.  A bad
// command line gives the usage on standard error and status 2; --help or
// -h gives it on standard output and status 0.

#include "btcorr.h"
#include "btio.h"
#include "bttarget.h"

#include <cstdio>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>

namespace {

int plain_mode()
{
    std::ios::sync_with_stdio(false);
    const Target tg = target_setup();

    PairStore store;
    std::string message;
    // A time whose corrected value would not fit its field is refused
    // before anything is written, like a token that is not a number.
    const auto fits = [&tg](double t) { return bary_time_fits(t, tg); };
    if (!read_pairs(std::cin, store, message, fits)) {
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

int run(int argc, char **argv)
{
    if (argc <= 1)
        return plain_mode();

    Options o;
    std::string message;
    switch (parse_options(argc, argv, o, message)) {
    case Parsed::Help:
        std::fputs(usage_text(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return 1;
        return 0;
    case Parsed::Error:
        std::fprintf(stderr, "barytime: %s\n%s", message.c_str(), usage_text());
        return 2;
    case Parsed::Run:
        break;
    }
    return run_target(o, stdin, stdout, stderr);
}

} // namespace

// Running out of memory (the plain mode keeps every pair; a line of
// --lines is kept whole) or any other failure ends with a message and
// status 1, never an abort.
int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        std::fputs("barytime: out of memory\n", stderr);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "barytime: %s\n", e.what());
    }
    return 1;
}
