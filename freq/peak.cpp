/*
 * peak.cpp - highest_peak(s, g, amps)
 *   Given  s     the samples whose spectrum amps is (deleted ones left out)
 *          g     the grid of amps, cycles per time unit
 *          amps  amplitudes on g (amplitude_spectrum of s)
 *   Returns the frequency of the highest peak, cycles per time unit: the
 *           highest grid point, refined by evaluating the spectrum of s on
 *           finer and finer grids between its neighbours, and at last by
 *           the vertex of the parabola through the three best points;
 *           never outside the grid's first and last frequency.
 *           Throws Error on an empty grid or a spectrum of no finite value.
 */
#include "freq/freq.h"

#include <algorithm>
#include <cmath>

namespace freq {

namespace {
constexpr int REFINE_POINTS = 21;   /* points across each finer grid */
constexpr int REFINE_LEVELS = 3;    /* each tenfold finer than the last */
}

double highest_peak(const Series &s, const spectrum::Grid &g,
                    const std::vector<double> &amps)
{
    if (g.nf == 0 || amps.size() < g.nf)
        throw Error("no frequencies to search");
    std::size_t best = g.nf;
    for (std::size_t k = 0; k < g.nf; k++)
        if (std::isfinite(amps[k]) && (best == g.nf || amps[k] > amps[best]))
            best = k;
    if (best == g.nf)
        throw Error("the spectrum has no finite value");

    const std::vector<double> f = spectrum::frequencies(g);
    double centre = f[best];
    double half = g.df;             /* search centre +- half */
    const double lowest = f[0], highest = f[g.nf - 1];   /* stay in the grid */
    for (int level = 0; level < REFINE_LEVELS; level++) {
        spectrum::Grid fine;
        const double lo = std::max(lowest, centre - half);
        const double hi = std::min(highest, centre + half);
        if (!(hi > lo))
            break;
        fine.df = (hi - lo) / (REFINE_POINTS - 1);
        fine.f0 = lo;
        fine.nf = REFINE_POINTS;
        const std::vector<double> a = amplitude_spectrum(s, fine);
        const std::size_t j = std::max_element(a.begin(), a.end()) - a.begin();
        centre = fine.f0 + j * fine.df;
        half = fine.df;
        if (level == REFINE_LEVELS - 1 && j > 0 && j + 1 < a.size()) {
            const double den = a[j - 1] - 2.0 * a[j] + a[j + 1];
            if (den < 0.0)
                centre += 0.5 * fine.df * (a[j - 1] - a[j + 1]) / den;
        }
    }
    return std::min(highest, std::max(lowest, centre));
}

} // namespace freq
