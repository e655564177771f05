/*
 * sums.h - the two ways to the spectrum's sums, for amplitude() and the
 * tests.  Same given and returned values as spectrum::amplitude(), with
 * freq the grid's frequencies (frequencies(g)) and n > 0.
 */
#ifndef SPECTRUM_SUMS_H
#define SPECTRUM_SUMS_H

#include "spectrum.h"

namespace spectrum {
namespace detail {

/* Blocked direct sums (direct.cpp); threads as Options::threads. */
void direct_sums(const double *t, const double *y, std::size_t n, const Grid &g,
                 const double *freq, double *amp, unsigned threads,
                 const std::function<void(int)> &progress);

/* Non-uniform FFT (transform.cpp), on the calling thread. */
void transform_sums(const double *t, const double *y, std::size_t n, const Grid &g,
                    const double *freq, double *amp);

} // namespace detail
} // namespace spectrum

#endif
