/*
 * searchgrid.cpp - the default frequency grids of the period searches.
 *
 * bls_grid(s, r, opt), pdm_grid(s, r, opt)
 *   Given  s    the samples (deleted ones left out), any time order
 *          r    fmin, fmax (cycles per time unit) and oversample, each 0
 *               when not given
 *          opt  the search's options
 *   Returns the grid f_k = fmin + k df up to fmax, df = 1/(oversample T),
 *           T the span of the kept times, with the bounds not given:
 *     fmin        2/T: two cycles at least within the span;
 *     fmax        box search: the shortest box (the fraction qmin of the
 *                 period) BOX_STEPS median sampling steps long; with
 *                 durations, the longest one LONGEST_SHARE of the period.
 *                 Phase dispersion: a bin BIN_STEPS steps long;
 *     oversample  box search: a transit drifts over the span by at most a
 *                 quarter of the shortest box between grid frequencies,
 *                 (df/2) T P <= d_min/4, at the longest period 1/fmin:
 *                 2/qmin, or 2/(d_min fmin) with durations.  Phase
 *                 dispersion: PDM_OVERSAMPLE.
 *   Throws Error for fewer than two distinct kept times, or as make_grid().
 */
#include "freq/periods.h"
#include "kept.h"

#include <algorithm>
#include <cmath>

namespace freq {

namespace {

constexpr double MIN_CYCLES = 2.0;
constexpr double BOX_STEPS = 2.0;
constexpr double LONGEST_SHARE = 0.2;
constexpr double BIN_STEPS = 2.0;
constexpr double PDM_OVERSAMPLE = 10.0;

struct Sampling {
    double span = 0.0;       /* of the kept times */
    double step = 0.0;       /* median step between them */
    std::size_t n = 0;
};

Sampling sampling(const Series &s)
{
    Kept k = kept_samples(s);
    std::sort(k.t.begin(), k.t.end());
    std::vector<double> d;
    for (std::size_t i = 1; i < k.t.size(); i++)
        if (k.t[i] > k.t[i - 1])
            d.push_back(k.t[i] - k.t[i - 1]);
    if (d.empty())
        throw Error("fewer than two distinct times");
    std::nth_element(d.begin(), d.begin() + d.size() / 2, d.end());
    return {k.t.back() - k.t.front(), d[d.size() / 2], k.t.size()};
}

spectrum::Grid grid(const Sampling &m, const Range &r, double fmax, double oversample)
{
    Range full;
    full.fmin = r.fmin > 0.0 ? r.fmin : MIN_CYCLES / m.span;
    full.fmax = r.fmax > 0.0 ? r.fmax : fmax;
    full.oversample = r.oversample > 0.0 ? r.oversample : oversample;
    return make_grid(full, m.n, m.span);
}

} // namespace

spectrum::Grid bls_grid(const Series &s, const Range &r, const BlsOptions &opt)
{
    const Sampling m = sampling(s);
    const double fmin = r.fmin > 0.0 ? r.fmin : MIN_CYCLES / m.span;
    if (opt.durations.empty()) {
        const double qmin = *std::min_element(DEFAULT_FRACTIONS.begin(), DEFAULT_FRACTIONS.end());
        return grid(m, r, qmin / (BOX_STEPS * m.step), 2.0 / qmin);
    }
    const double dmin = *std::min_element(opt.durations.begin(), opt.durations.end());
    const double dmax = *std::max_element(opt.durations.begin(), opt.durations.end());
    if (!(dmin > 0.0 && std::isfinite(dmax)))
        throw Error("a box duration is not a positive number");
    return grid(m, r, LONGEST_SHARE / dmax, 2.0 / (dmin * fmin));
}

spectrum::Grid pdm_grid(const Series &s, const Range &r, const PdmOptions &opt)
{
    const Sampling m = sampling(s);
    if (opt.bins < 2)
        throw Error("phase dispersion needs 2 bins or more");
    return grid(m, r, 1.0 / (opt.bins * BIN_STEPS * m.step), PDM_OVERSAMPLE);
}

} // namespace freq
