/*
 * turns.cpp - cosines and sines of many angles, for the transform's
 * modulation exp(i TWOPI fc t).
 *
 * turns(a, lo, n, cs)
 *   Given  a, lo  n angles a[i] + lo[i], radians, lo[i] far below the last
 *                 place of a[i]
 *   Returns cs    cs[2i] = cos(a[i] + lo[i]), cs[2i+1] = sin(a[i] + lo[i]),
 *                 to a few units in the last place of the reduced angle
 *
 * W angles at a time, reduced by pi/2 in pieces (vsincos.h) as far as
 * that is exact for the largest of them, else by the C library.
 */
#include "sums.h"
#include "vsincos.h"

#include <algorithm>
#include <cmath>

namespace spectrum {
namespace detail {

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif
void turns(const double *a, const double *lo, std::size_t n, double *cs)
{
    double amax = 0.0;
    for (std::size_t i = 0; i < n; i++)
        amax = std::max(amax, std::fabs(a[i]));
    const int reduction = amax < SHORT_ANGLE_MAX ? 0 : amax < LONG_ANGLE_MAX ? 1 : 2;
    std::size_t i = 0;
    for (; i + W <= n && reduction < 2; i += W) {
        vd v, l, s, c;
        load(v, a + i);
        load(l, lo + i);
        if (reduction == 0)
            vsincos(v, l, s, c);
        else
            vsincos_long(v, l, s, c);
        const vd lo = __builtin_shufflevector(c, s, 0, 8, 1, 9, 2, 10, 3, 11);
        const vd hi = __builtin_shufflevector(c, s, 4, 12, 5, 13, 6, 14, 7, 15);
        store(cs + 2 * i, lo);
        store(cs + 2 * i + W, hi);
    }
    for (; i < n; i++) {                    /* turned on by lo[i] */
        const double c = std::cos(a[i]), s = std::sin(a[i]);
        cs[2 * i] = c - s * lo[i];
        cs[2 * i + 1] = s + c * lo[i];
    }
}

} // namespace detail
} // namespace spectrum
