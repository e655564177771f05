/*
 * ampspec.cpp - amplitude_spectrum(s, g)
 *   Given  s  the samples (deleted ones left out)
 *          g  frequency grid, cycles per time unit
 *   Returns amp[k] = 2 |sum_i (y_i - ybar) exp(i 2pi f_k t_i)| / N over the
 *           N kept samples, ybar their mean, t_i counted from the first
 *           sample; in the values' unit.
 */
#include "kept.h"

namespace freq {

std::vector<double> amplitude_spectrum(const Series &s, const spectrum::Grid &g)
{
    Kept k = kept_samples(s);
    double sum = 0.0;
    for (double v : k.y)
        sum += v;
    const double mean = sum / k.y.size();
    for (double &v : k.y)
        v -= mean;
    std::vector<double> amp(g.nf);
    spectrum::amplitude(k.t.data(), k.y.data(), k.t.size(), g, amp.data());
    return amp;
}

} // namespace freq
