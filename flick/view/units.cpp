/*
 * units.cpp - what the numbers on screen are: the kind of the times and
 * the name of their scale, and the unit of each curve's values as its
 * band shows them.
 *
 * time_kind(bc, d)
 *   TIME_DAYS when the times are Julian Dates (a FITS time scale, a
 *   TIMEUNIT of "d", or numbers above 2,400,000), TIME_SECONDS when they
 *   look like seconds (a TIMEUNIT of "s", or a median step of a second or
 *   more between samples), else TIME_BARE.
 * time_scale_name(bc, d)
 *   "BJD_TDB" (the file's scale) or "JD" for days, "s" for seconds, else
 *   "time".
 * value_unit(bc, d, i, factor)
 *   The unit of curve i's values on screen and the factor that turns the
 *   stored values into it: an amplitude in "ppm" or, from a band whose
 *   top passes a thousand ppm, "ppt" (factor 1e-3); a spectral window
 *   "window" (0..1, factor 1e-6); a periodogram "SR" (box least squares
 *   signal residue) or "theta" (phase dispersion); "mmag" in magnitudes; "relative flux"
 *   for a divided curve in REDUCED mode; the file's unit (FITS TUNIT);
 *   else "counts".
 */
#include "view.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int STEPS_LOOKED_AT = 1000;   /* steps a median is taken of */
constexpr double SECOND_STEP = 1.0;     /* median step of a run in seconds */
constexpr double PPT_FROM = 1000.0;     /* ppm above which ppt reads better */

double median_step(const DATA &d)
{
    std::vector<double> st;
    for (int i = 1; i < d.nr && i <= STEPS_LOOKED_AT; i++)
        if (std::isfinite(d.t[i] - d.t[i - 1]))
            st.push_back(std::fabs(d.t[i] - d.t[i - 1]));
    if (st.empty())
        return 0.0;
    auto mid = st.begin() + static_cast<long>(st.size() / 2);
    std::nth_element(st.begin(), mid, st.end());
    return *mid;
}

} // namespace

int time_kind(BC &bc, const DATA &d)
{
    if (d.time_unit == "s")
        return TIME_SECONDS;
    if (!d.time_scale.empty() || d.time_unit == "d" || times_in_days(bc, d))
        return TIME_DAYS;
    return median_step(d) >= SECOND_STEP ? TIME_SECONDS : TIME_BARE;
}

std::string time_scale_name(BC &bc, const DATA &d)
{
    switch (time_kind(bc, d)) {
    case TIME_DAYS: return d.time_scale.empty() ? "JD" : d.time_scale;
    case TIME_SECONDS: return "s";
    default: return "time";
    }
}

std::string value_unit(const BC &bc, const DATA &d, int i, double &factor)
{
    factor = 1.0;
    if (shows_periodogram(d, bc.kindofdisplay, i))
        return d.ft_source[i] == FT_OF_BLS ? "SR" : "theta";
    if (shows_spectrum(d, bc.kindofdisplay, i)) {
        if (i < static_cast<int>(d.ft_source.size()) && d.ft_source[i] == FT_OF_WINDOW) {
            factor = 1e-6;
            return "window";
        }
        const bool big = i < static_cast<int>(bc.plot_bands.size())
                         && bc.plot_bands[i].hi >= PPT_FROM;
        factor = big ? 1e-3 : 1.0;
        return big ? "ppt" : "ppm";
    }
    if (i < static_cast<int>(bc.mags.size()) && bc.mags[i] && bc.kindofdisplay != TRANSFORMED)
        return "mmag";
    if (bc.kindofdisplay == REDUCED && d.reducing && i < static_cast<int>(d.divide.size())
        && d.divide[i][i] == INCLUDED)
        return "relative flux";
    if (i < static_cast<int>(d.unit.size()) && !d.unit[i].empty())
        return d.unit[i];
    return "counts";
}
