/*
 * snr.cpp - signal to noise of the frequencies found.
 *
 * box_width(s, g)
 *   Given  s  the samples, g  the grid searched
 *   Returns the width of the noise box, cycles per time unit: 2 cycles per
 *           day when the times are Julian Dates (t[0] between 2,400,000
 *           and 2,500,000, so the unit is the day), else 1/20 of the range
 *           of g.
 *
 * noise_at(g, amps, f, box)
 *   Given  g, amps  a residual spectrum on its grid
 *          f        frequency, box  width of the box (cycles per time unit)
 *   Returns the mean amplitude of amps over the grid points within box/2
 *           of f (the nearest point when none is); the noise level of
 *           Breger et al. (1993, A&A 271, 482).
 *
 * set_snr(terms, g, amps, box)
 *   Sets each term's snr to amp / noise_at(its frequency).
 */
#include "freq/freq.h"

#include <cmath>

namespace freq {

namespace {
constexpr double DAY_BOX = 2.0;             /* cycles per day */
constexpr double RANGE_FRACTION = 1.0 / 20.0;
constexpr double JD_FIRST = 2400000.0;      /* Julian Dates of the last */
constexpr double JD_LAST = 2500000.0;       /* centuries and the next */
}

double box_width(const Series &s, const spectrum::Grid &g)
{
    if (s.n > 0 && s.t[0] >= JD_FIRST && s.t[0] <= JD_LAST)
        return DAY_BOX;
    const double range = g.nf > 1 ? (g.nf - 1) * g.df : g.df;
    return range * RANGE_FRACTION;
}

double noise_at(const spectrum::Grid &g, const std::vector<double> &amps,
                double f, double box)
{
    if (g.nf == 0 || amps.size() < g.nf)
        return 0.0;
    const std::vector<double> fr = spectrum::frequencies(g);
    double sum = 0.0;
    std::size_t count = 0, nearest = 0;
    for (std::size_t k = 0; k < g.nf; k++) {
        if (std::fabs(fr[k] - f) <= 0.5 * box) {
            sum += amps[k];
            count++;
        }
        if (std::fabs(fr[k] - f) < std::fabs(fr[nearest] - f))
            nearest = k;
    }
    return count ? sum / count : amps[nearest];
}

void set_snr(std::vector<Term> &terms, const spectrum::Grid &g,
             const std::vector<double> &amps, double box)
{
    for (Term &term : terms) {
        const double noise = noise_at(g, amps, term.f, box);
        term.snr = noise > 0.0 ? term.amp / noise : 0.0;
    }
}

} // namespace freq
