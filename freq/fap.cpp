/*
 * fap.cpp - false-alarm probabilities of the frequencies found.
 *
 * false_alarm(p, nh, nk, bandwidth)
 *   Given  p          normalised power of a peak: the fraction of the
 *                     residual sum of squares without the sinusoid that
 *                     the sinusoid explains, 0..1
 *          nh, nk     degrees of freedom of the residuals without and with
 *                     the sinusoid (nk = nh - 2)
 *          bandwidth  W = (fmax - fmin) T_eff, T_eff = sqrt(4 pi D_t), D_t
 *                     the weighted variance of the times
 *   Returns the probability that pure Gaussian noise gives a peak of at
 *           least p somewhere in the band: the bound of Baluev (2008, MNRAS
 *           385, 1279) from the upcrossings of the periodogram taken as a
 *           random process,
 *             FAP = 1 - (1 - P1) exp(-tau),
 *             P1  = (1 - p)^(nk/2)      (one frequency: the F test),
 *             tau = gamma W (1 - p)^((nk-1)/2) sqrt(nh p / 2),
 *             gamma = sqrt(2/nh) Gamma(nh/2) / Gamma((nh-1)/2).
 *           It counts the independent frequencies of the search through W
 *           (about the number of resolution elements 1/T in the band) and
 *           holds for any sampling, gaps included.
 *
 * set_fap(fit, g)
 *   Sets each term's fap for a search over grid g: p = e_j / (S + e_j),
 *   S the fit's weighted residual sum of squares and e_j = fit.explained[j],
 *   what the term's sinusoid explains beyond a constant; nh = N - P + 3,
 *   nk = N - P + 1 (N samples, P parameters of the fit).
 */
#include "freq/freq.h"

#include <algorithm>
#include <cmath>

namespace freq {

double false_alarm(double p, double nh, double nk, double bandwidth)
{
    if (!(p > 0.0))
        return 1.0;
    if (p >= 1.0)
        return 0.0;
    const double single = std::exp(0.5 * nk * std::log1p(-p));
    const double gamma =
        std::sqrt(2.0 / nh) * std::exp(std::lgamma(0.5 * nh) - std::lgamma(0.5 * (nh - 1.0)));
    const double tau = gamma * bandwidth * std::exp(0.5 * (nk - 1.0) * std::log1p(-p)) *
                       std::sqrt(0.5 * nh * p);
    const double fap = single - (1.0 - single) * std::expm1(-tau);
    return std::clamp(fap, 0.0, 1.0);
}

void set_fap(Fit &fit, const spectrum::Grid &g)
{
    const double N = (double)fit.used;
    const double P = 3.0 * fit.terms.size() + 1.0;
    const double ssr = fit.chi2 * (N - P);
    const double band = (g.nf > 1 ? (double)(g.nf - 1) * g.df : g.df) *
                        std::sqrt(4.0 * M_PI * fit.time_var);
    for (std::size_t j = 0; j < fit.terms.size() && j < fit.explained.size(); j++) {
        const double e = fit.explained[j];
        fit.terms[j].fap = false_alarm(e / (ssr + e), N - P + 3.0, N - P + 1.0, band);
    }
}

} // namespace freq
