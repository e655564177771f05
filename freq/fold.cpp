/*
 * fold.cpp - fold(t, n, f)
 *   Given  t  times of the n samples, any unit
 *          f  frequency, cycles per time unit
 *   Returns the phase of each sample in cycles, 0 <= phase < 1: the
 *           fractional part of f * (t[i] - t[0]).
 */
#include "freq/freq.h"

#include <cmath>

namespace freq {

std::vector<double> fold(const double *t, std::size_t n, double f)
{
    std::vector<double> phase(n);
    for (std::size_t i = 0; i < n; i++) {
        const double c = f * (t[i] - t[0]);
        double p = c - std::floor(c);
        phase[i] = p >= 1.0 ? 0.0 : p;
    }
    return phase;
}

} // namespace freq
