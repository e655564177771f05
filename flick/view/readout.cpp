/*
 * readout.cpp - the cursor readout: the selected curve's sample under the
 * cursor in words, with as many digits as tell it from its neighbours.
 */
#include "view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double JD_FLOOR = 2400000.0;  /* times above this are Julian Dates */

/* Decimals that tell sample p of `x` from its neighbours: one more than
 * the place of the smaller neighbouring step, at least `least`. */
int decimals(const std::vector<double> &x, int p, int least)
{
    double step = 0.0;
    int n = static_cast<int>(x.size());
    for (int q : {p - 1, p + 1}) {
        if (q < 0 || q >= n)
            continue;
        double s = std::fabs(x[q] - x[p]);
        if (s > 0.0 && std::isfinite(s) && (step == 0.0 || s < step))
            step = s;
    }
    int dec = least;
    if (step > 0.0)
        dec = std::max(dec, static_cast<int>(std::ceil(-std::log10(step))) + 1);
    return std::clamp(dec, 0, 12);
}

} // namespace

/* Whether the times are Julian Dates, in days.  Remembered once seen: a
 * spectrum counts the times from the first sample afterwards. */
bool times_in_days(BC &bc, const DATA &d)
{
    if (d.nr > 0 && !d.t.empty() && d.t[0] > JD_FLOOR)
        bc.days = 1;
    return bc.days != 0;
}

/* The readout of sample p of the selected curve: its name from a header
 * row when it has one, its time (or frequency) with the digits that tell
 * it from its neighbours, and its value named by the display mode. */
void readout(BC &bc, const DATA &d, int p, char *text, std::size_t size)
{
    constexpr int JD_DECIMALS = 6;          /* 0.09 s */
    constexpr double MICROHZ_PER_CD = 1e6 / 86400.0;
    double v = d.r[bc.select][p];
    std::string name;
    if (bc.select < static_cast<int>(d.name.size()) && !d.name[bc.select].empty())
        name = "(" + d.name[bc.select].substr(0, NAME_SHOWN) + ") ";
    int n = std::snprintf(text, size, "Curve# %02d %sPoint# %04d ", bc.select,
                          name.c_str(), p);
    if (n < 0 || static_cast<std::size_t>(n) >= size)
        return;
    if (&xvalues(d, bc.kindofdisplay, bc.select) == &d.freq) {
        double f = d.freq[p];
        int dec = decimals(d.freq, p, 0);
        if (times_in_days(bc, d))
            std::snprintf(text + n, size - n, "f = %.*f c/d (%.*f uHz) amplitude = %.6g ppm",
                          dec, f, std::max(0, dec - 1), f * MICROHZ_PER_CD, v);
        else
            std::snprintf(text + n, size - n, "f = %.*f amplitude = %.6g ppm", dec, f, v);
        return;
    }
    double t = d.t[p];
    int dec = decimals(d.t, p, times_in_days(bc, d) ? JD_DECIMALS : 0);
    std::snprintf(text + n, size - n, "t = %.*f %s = %.7g", dec, t,
                  bc.kindofdisplay == REDUCED ? "flux" : "counts", v);
}
