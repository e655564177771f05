/*
 * window.cpp - the windows of a series.
 *
 * spectral_window(s, g)
 *   Given  s  the samples: only the times and weights of the kept ones
 *             matter
 *          g  frequency grid, cycles per time unit
 *   Returns W[k] = |sum_i w_i exp(i 2pi f_k t_i)| / sum w_i over the kept
 *           samples: the amplitude spectrum of a sinusoid of unit
 *           amplitude and frequency zero sampled at the curve's times
 *           (Deeming 1975, Ap&SS 36, 137).  A peak of amplitude A at f0 in
 *           a spectrum carries this pattern, scaled by A, around f0.
 *
 * slope_window(s, g)
 *   Given  s, g  as above
 *   Returns W1[k] = |sum_i w_i tau_i exp(i 2pi f_k t_i)| / sqrt(sum w_i
 *           sum w_i tau_i^2), tau_i = t_i - tm, tm the weighted mean time:
 *           the normalised spectrum of the fit's frequency column, whose
 *           pattern the fit of a line leaves in the residuals beside the
 *           plain window's (its derivative, roughly).
 *
 * windows(s, g)
 *   Returns both at the offsets k*df, k = 0..g.nf-1, of g.
 */
#include "kept.h"

#include <cmath>

namespace freq {

namespace {
/* spectrum::amplitude scales by 2/N; half a unit gives |sum|/N. */
constexpr double HALF = 0.5;
}

std::vector<double> spectral_window(const Series &s, const spectrum::Grid &g)
{
    Kept k = kept_samples(s);
    const double scale = HALF * (double)k.t.size() / k.sum_w;
    for (double &w : k.w)
        w *= scale;
    std::vector<double> win(g.nf);
    spread_amplitude(k.t.data(), k.w.data(), k.t.size(), g, win.data());
    return win;
}

std::vector<double> slope_window(const Series &s, const spectrum::Grid &g)
{
    Kept k = kept_samples(s);
    double tm = 0.0, tvar = 0.0;
    for (std::size_t i = 0; i < k.t.size(); i++)
        tm += k.w[i] * k.t[i];
    tm /= k.sum_w;
    for (std::size_t i = 0; i < k.t.size(); i++)
        tvar += k.w[i] * (k.t[i] - tm) * (k.t[i] - tm);
    const double scale = HALF * (double)k.t.size() / std::sqrt(k.sum_w * tvar);
    for (std::size_t i = 0; i < k.t.size(); i++)
        k.y[i] = k.w[i] * (k.t[i] - tm) * scale;
    std::vector<double> win(g.nf);
    spread_amplitude(k.t.data(), k.y.data(), k.t.size(), g, win.data());
    return win;
}

Windows windows(const Series &s, const spectrum::Grid &g)
{
    spectrum::Grid offsets = g;
    offsets.f0 = 0.0;
    offsets.accumulated = false;
    return {spectral_window(s, offsets), slope_window(s, offsets)};
}

} // namespace freq
