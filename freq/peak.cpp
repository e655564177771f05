/*
 * peak.cpp - highest_peak(s, g, amps, threads)
 *   Given  s        the samples whose spectrum amps is (residuals, as a
 *                   rule), deleted ones left out, with their weights
 *          g        the grid of amps, cycles per time unit
 *          amps     amplitudes on g
 *          threads  cores for the fits (0: every core)
 *   Returns the term (f, amp, phase) of the strongest sinusoid of s: the
 *           PEAK_CANDIDATES highest local maxima of amps (those above
 *           REFINE_SHARE of the highest) are each refined to the true top
 *           by a least-squares fit of one frequency (with a constant) to s,
 *           started at the grid point, and the fit that explains the most
 *           (the smallest weighted sum of squares left) is taken.  A
 *           candidate whose fit fails or leaves the grid's range by more
 *           than half a step is dropped.  Throws Error on an empty grid or
 *           when no candidate is left.
 *
 * On gapped data the top of a peak may fall between grid points while one
 * of its aliases falls on one; the refined fits compare the true tops, so
 * the grid's luck does not choose the alias.  They are compared by the sum
 * of squares they explain, not by amplitude: that is the least-squares
 * choice, and the one the false-alarm probability of fap.cpp is reckoned
 * for (on uneven sampling the two differ by the window at 2f, enough to
 * reorder noise peaks).
 */
#include "kept.h"

#include <algorithm>
#include <cmath>

namespace freq {

namespace {
constexpr std::size_t PEAK_CANDIDATES = 5;
/* Candidates below this share of the highest one's amplitude are not
 * refined: refinement gains a few per cent at most on a grid of ten points
 * per 1/T, and a third at most half a step off the top. */
constexpr double REFINE_SHARE = 0.7;
/* The candidates are compared and the best becomes a starting value: a
 * thousandth of the errors is close enough. */
constexpr double CANDIDATE_TOL = 1e-3;

/* Indices of the highest local maxima of amps, highest first. */
std::vector<std::size_t> candidates(const std::vector<double> &amps, std::size_t nf)
{
    std::vector<std::size_t> tops;
    for (std::size_t k = 0; k < nf; k++) {
        if (!std::isfinite(amps[k]))
            continue;
        const bool left = k == 0 || !(amps[k - 1] > amps[k]);
        const bool right = k + 1 == nf || !(amps[k + 1] >= amps[k]);
        if (left && right)
            tops.push_back(k);
    }
    const std::size_t keep = std::min(PEAK_CANDIDATES, tops.size());
    std::partial_sort(tops.begin(), tops.begin() + keep, tops.end(),
                      [&](std::size_t a, std::size_t b) { return amps[a] > amps[b]; });
    tops.resize(keep);
    return tops;
}
} // namespace

Term highest_peak(const Series &s, const spectrum::Grid &g, const std::vector<double> &amps,
                  unsigned threads)
{
    if (g.nf == 0 || amps.size() < g.nf)
        throw Error("no frequencies to search");
    const std::vector<std::size_t> tops = candidates(amps, g.nf);
    if (tops.empty())
        throw Error("the spectrum has no finite value");

    const std::vector<double> f = spectrum::frequencies(g);
    const double lowest = f.front() - 0.5 * g.df, highest = f.back() + 0.5 * g.df;
    const Kept k = kept_samples(s);
    Term best;
    double best_e = 0.0;
    bool found = false;
    for (std::size_t top : tops) {
        if (amps[top] < REFINE_SHARE * amps[tops[0]])
            continue;
        try {
            const Fit one = fit_kept(k, {linear_kept(k, f[top])}, threads, CANDIDATE_TOL);
            const Term &t = one.terms[0];
            if (t.f >= lowest && t.f <= highest && (!found || one.explained[0] > best_e)) {
                best = t;
                best_e = one.explained[0];
                found = true;
            }
        } catch (const Error &) {
            /* a candidate that cannot be fitted is no candidate */
        }
    }
    if (!found)
        throw Error("no peak of the spectrum could be fitted");
    best.sigma_f = best.sigma_amp = best.sigma_phase = 0.0;
    return best;
}

} // namespace freq
