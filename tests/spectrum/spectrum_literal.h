/*
 * spectrum_literal.h - the amplitude spectrum on a grid by the literal sum.
 *
 * literal_amplitude(t, y, freq)
 *   given:    times t and values y of the samples; the frequencies freq
 *   returns:  amp[k] = (2/n) |sum_i y[i] exp(i 6.283185307 freq[k] t[i])|,
 *             one cos and one sin per sample and frequency, evaluated by
 *             the C library, summed in sample order
 *
 * literal_amplitude_ld(t, y, freq, angle)
 *   the same in long double: the angle 6.283185307 freq[k] t[i] in long
 *   double from the double freq[k] and t[i] (Angle::exact), or rounded to
 *   double as the literal sum above rounds it (Angle::as_double); its
 *   cosine, sine and the sums in long double.
 *
 * literal_amplitude_ld_cores(t, y, freq, angle)
 *   the same, the frequencies shared among the processor's cores.
 *
 * Kept as the reference the spectrum library is checked (tests) and timed
 * (benchmark) against.
 */
#ifndef SPECTRUM_LITERAL_H
#define SPECTRUM_LITERAL_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <thread>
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

enum class Angle { exact, as_double };

inline std::vector<double> literal_amplitude_ld(const std::vector<double> &t,
                                                const std::vector<double> &y,
                                                const std::vector<double> &freq,
                                                Angle angle = Angle::exact)
{
    const long double twopi = 6.283185307;   /* the double constant, widened */
    const std::size_t n = t.size();
    std::vector<double> amp(freq.size());
    for (std::size_t k = 0; k < freq.size(); k++) {
        long double C = 0.0L, S = 0.0L;
        for (std::size_t i = 0; i < n; i++) {
            const long double a = angle == Angle::exact
                                      ? (long double)freq[k] * twopi * (long double)t[i]
                                      : (long double)((freq[k] * 6.283185307) * t[i]);
            C += std::cos(a) * (long double)y[i];
            S += std::sin(a) * (long double)y[i];
        }
        C /= (long double)n;
        S /= (long double)n;
        amp[k] = (double)(2 * std::sqrt(C * C + S * S));
    }
    return amp;
}

inline std::vector<double> literal_amplitude_ld_cores(const std::vector<double> &t,
                                                      const std::vector<double> &y,
                                                      const std::vector<double> &freq,
                                                      Angle angle = Angle::exact)
{
    std::vector<double> amp(freq.size());
    const unsigned nt = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < nt; w++)
        workers.emplace_back([&, w]() {
            for (std::size_t k = w; k < freq.size(); k += nt)
                amp[k] = literal_amplitude_ld(t, y, {freq[k]}, angle)[0];
        });
    for (auto &th : workers)
        th.join();
    return amp;
}

#endif
