/*
 * fuzz_session.cpp - the session file's reader on any bytes.
 *
 * Text the reader takes must write back to a text that reads as the same
 * session and writes back to itself: nothing is lost or changed on the
 * second pass.  Text it refuses must be refused with session::Error, never
 * with another exception.  A session taken is applied to a small run of
 * four curves: whatever curves, divisions and sky it names, every curve
 * comes back with a value and a mark per sample.
 */
#include "session/session.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    session::Session s;
    try {
        s = session::from_text(text);
    } catch (const session::Error &) {
        return 0;
    }
    const std::string once = session::to_text(s);
    const std::string twice = session::to_text(session::from_text(once));
    if (once != twice)
        std::abort();
    static const double t[5] = {2459000.123456, 2459000.5, 2459000.5, 9.3, 0.0};
    static const double v[4][5] = {{10, 20, 30, 40, 50}, {1, 0, 2, 0, 3}, {-1, 0, 0, 5, 6},
                                   {0.5, 0.25, 1, 0, 2}};
    session::Counts c;
    c.n = 5;
    for (const double *curve : v)
        c.counts.push_back(curve);
    const session::Applied a = session::apply(s, t, c);
    if (a.values.size() != 4 || a.deleted.size() != 4)
        std::abort();
    for (std::size_t k = 0; k < 4; k++)
        if (a.values[k].size() != 5 || a.deleted[k].size() != 5)
            std::abort();
    return 0;
}
