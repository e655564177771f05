/*
 * spectrum_literal.h - the amplitude spectrum on a grid by the literal sum.
 *
 * literal_amplitude(t, y, freq)
 *   given:    times t and values y of the samples; the frequencies freq
 *   returns:  amp[k] = (2/n) |sum_i y[i] exp(i 6.283185307 freq[k] t[i])|,
 *             one cos and one sin per sample and frequency, evaluated by
 *             the C library, summed in sample order
 * Kept as the reference the spectrum library is checked (tests) and timed
 * (benchmark) against.
 */
#ifndef SPECTRUM_LITERAL_H
#define SPECTRUM_LITERAL_H

#include <cmath>
#include <cstddef>
#include <vector>

inline std::vector<double> literal_amplitude(const std::vector<double> &t,
                                             const std::vector<double> &y,
                                             const std::vector<double> &freq)
{
    const std::size_t n = t.size();
    std::vector<double> amp(freq.size());
    for (std::size_t k = 0; k < freq.size(); k++) {
        double C = 0.0, S = 0.0;
        for (std::size_t i = 0; i < n; i++) {
            const double a = (freq[k] * 6.283185307) * t[i];
            C = C + std::cos(a) * y[i];
            S = S + std::sin(a) * y[i];
        }
        C = C / n;
        S = S / n;
        amp[k] = 2 * std::sqrt(C * C + S * S);
    }
    return amp;
}

#endif
