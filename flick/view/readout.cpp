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

namespace {

constexpr double MICROHZ_PER_CD = 1e6 / 86400.0;

/* Decimals that show a frequency to the resolution res = 1/T: one digit
 * below the first that res changes. */
int resolution_decimals(double res)
{
    if (!(res > 0.0) || !std::isfinite(res))
        return 3;
    return std::clamp(static_cast<int>(std::ceil(-std::log10(res))) + 1, 0, 12);
}

/* The frequency, period and value of periodogram point p of the selected
 * curve, f to the resolution as a spectrum's. */
void periodogram_readout(BC &bc, const DATA &d, int p, int dec, char *text, std::size_t size)
{
    const int c = bc.select;
    const double f = d.freq[p];
    double factor = 1.0;
    const std::string unit = value_unit(bc, d, c, factor);
    const int kind = time_kind(bc, d);
    const char *per = kind == TIME_DAYS ? "c/d" : kind == TIME_SECONDS ? "Hz" : "cycles per time unit";
    const char *tu = kind == TIME_DAYS ? " d" : kind == TIME_SECONDS ? " s" : "";
    std::snprintf(text, size, "f = %.*f %s P = %.7g%s %s = %.4g", dec, f, per, 1.0 / f, tu,
                  unit.c_str(), d.r[c][p]);
}

/* The frequency and amplitude of spectrum point p of the selected curve:
 * c/d and uHz for days, Hz for seconds, else cycles per time unit; the
 * amplitude in the band's unit (a periodogram: periodogram_readout). */
void spectrum_readout(BC &bc, const DATA &d, int p, char *text, std::size_t size)
{
    const int c = bc.select;
    const double f = d.freq[p];
    const double span = d.nr > 1 ? d.t[d.nr - 1] - d.t[0] : 0.0;
    const double res = span > 0.0 ? 1.0 / span : 0.0;
    const int dec = resolution_decimals(res);
    if (shows_periodogram(d, bc.kindofdisplay, c)) {
        periodogram_readout(bc, d, p, dec, text, size);
        return;
    }
    double factor = 1.0;
    const std::string unit = value_unit(bc, d, c, factor);
    const double a = d.r[c][p] * factor;
    const int kind = time_kind(bc, d);
    if (kind == TIME_DAYS)
        std::snprintf(text, size, "f = %.*f c/d (%.*f uHz) amplitude = %.4g %s", dec, f,
                      resolution_decimals(res * MICROHZ_PER_CD), f * MICROHZ_PER_CD, a,
                      unit.c_str());
    else
        std::snprintf(text, size, "f = %.*f %s amplitude = %.4g %s", dec, f,
                      kind == TIME_SECONDS ? "Hz" : "cycles per time unit", a, unit.c_str());
}

} // namespace

/* The readout of sample p of the selected curve: its name from a header
 * row when it has one, its time (or frequency) with the digits that tell
 * it from its neighbours (a frequency to the resolution 1/T), and its
 * value named by the display mode, in the band's unit when the file or
 * the magnitudes give one. */
void readout(BC &bc, const DATA &d, int p, char *text, std::size_t size)
{
    constexpr int JD_DECIMALS = 6;          /* 0.09 s */
    double v = d.r[bc.select][p];
    std::string name;
    if (bc.select < static_cast<int>(d.name.size()) && !d.name[bc.select].empty())
        name = "(" + d.name[bc.select].substr(0, NAME_SHOWN) + ") ";
    int n = std::snprintf(text, size, "Curve# %02d %sPoint# %04d ", bc.select,
                          name.c_str(), p);
    if (n < 0 || static_cast<std::size_t>(n) >= size)
        return;
    if (&xvalues(d, bc.kindofdisplay, bc.select) == &d.freq) {
        spectrum_readout(bc, d, p, text + n, size - n);
        return;
    }
    double t = d.t[p];
    int dec = decimals(d.t, p, times_in_days(bc, d) ? JD_DECIMALS : 0);
    double factor = 1.0;
    const std::string unit = value_unit(bc, d, bc.select, factor);
    if (unit == "mmag" && bc.select < static_cast<int>(bc.plot_bands.size())) {
        const Band &b = bc.plot_bands[bc.select];
        std::snprintf(text + n, size - n, "t = %.*f mag = %.2f mmag", dec, t,
                      -band_value(b, v));
        return;
    }
    const bool named = unit != "counts" && unit != "relative flux";
    std::snprintf(text + n, size - n, "t = %.*f %s = %.7g%s%s", dec, t,
                  bc.kindofdisplay == REDUCED ? "flux" : "counts", v, named ? " " : "",
                  named ? unit.c_str() : "");
}
