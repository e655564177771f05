/*
 * window.cpp - spectral_window(s, g)
 *   Given  s  the samples: only the times of the kept ones matter
 *          g  frequency grid, cycles per time unit
 *   Returns W[k] = |sum_i exp(i 2pi f_k t_i)| / N over the N kept samples:
 *           the amplitude spectrum of a sinusoid of unit amplitude and
 *           frequency zero sampled at the curve's times (Deeming 1975,
 *           Ap&SS 36, 137).  A peak of amplitude A at f0 in a spectrum
 *           carries this pattern, scaled by A, around f0.
 */
#include "kept.h"

namespace freq {

namespace {
/* spectrum::amplitude scales by 2/N; half a unit gives |sum|/N. */
constexpr double HALF = 0.5;
}

std::vector<double> spectral_window(const Series &s, const spectrum::Grid &g)
{
    Kept k = kept_samples(s);
    std::vector<double> ones(k.t.size(), HALF);
    std::vector<double> w(g.nf);
    spectrum::amplitude(k.t.data(), ones.data(), k.t.size(), g, w.data());
    return w;
}

} // namespace freq
