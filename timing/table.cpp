/*
 * table.cpp - write_events(out, events, with_cycles)
 *   Given  out          an open stream
 *          events       measured minima (or maxima)
 *          with_cycles  whether the table has the columns cycle and o_c
 *   Writes a '#' line naming the columns, then one line per event:
 *              cycle time sigma o_c method npts depth
 *          (without cycles: time sigma method npts depth), the time to 15
 *          significant digits (a Julian Date to 1e-8 d), the error to 3,
 *          the times and errors in the unit of t, the depth in the unit
 *          of y.  An event without a cycle number (no ephemeris) has "-"
 *          for its cycle and its O-C.
 *   Returns false on a write error.
 */
#include "timing/timing.h"

#include <cmath>

namespace timing {

namespace {

/* A number in the format, or "-" when it is not one. */
void number_or_dash(std::FILE *out, const char *format, double v)
{
    if (std::isfinite(v))
        std::fprintf(out, format, v);
    else
        std::fputc('-', out);
}

} // namespace

bool write_events(std::FILE *out, const std::vector<Event> &events, bool with_cycles)
{
    std::fputs(with_cycles ? "# cycle time sigma o_c method npts depth\n"
                           : "# time sigma method npts depth\n", out);
    for (const Event &e : events) {
        if (with_cycles) {
            number_or_dash(out, "%.10g", e.cycle);
            std::fputc(' ', out);
        }
        std::fprintf(out, "%.15g %.3g ", e.time, e.sigma);
        if (with_cycles) {
            number_or_dash(out, "%.6g", e.o_c);
            std::fputc(' ', out);
        }
        std::fprintf(out, "%s %zu %.6g\n", method_name(e.method), e.npts, e.depth);
    }
    return !std::ferror(out);
}

} // namespace timing
