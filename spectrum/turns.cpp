/*
 * turns.cpp - cosines and sines of many angles, for the transform's
 * modulation exp(i TWOPI fc t).
 *
 * turns(a, n, cs)
 *   Given  a   n angles, radians
 *   Returns cs cs[2i] = cos(a[i]), cs[2i+1] = sin(a[i]), to a few units
 *              in the last place (the angles taken as exact)
 *
 * W angles at a time, reduced by pi/2 in pieces (vsincos.h) as far as
 * that is exact, by the C library beyond.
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
void turns(const double *a, std::size_t n, double *cs)
{
    std::size_t i = 0;
    for (; i + W <= n; i += W) {
        vd v, s, c;
        load(v, a + i);
        double amax = 0.0;
        for (int l = 0; l < W; l++)
            amax = std::max(amax, std::fabs(v[l]));
        if (amax < SHORT_ANGLE_MAX) {
            vsincos(v, s, c);
        } else if (amax < LONG_ANGLE_MAX) {
            vsincos_long(v, s, c);
        } else {
            for (int l = 0; l < W; l++) {
                s[l] = std::sin(v[l]);
                c[l] = std::cos(v[l]);
            }
        }
        for (int l = 0; l < W; l++) {
            cs[2 * (i + l)] = c[l];
            cs[2 * (i + l) + 1] = s[l];
        }
    }
    for (; i < n; i++) {
        cs[2 * i] = std::cos(a[i]);
        cs[2 * i + 1] = std::sin(a[i]);
    }
}

} // namespace detail
} // namespace spectrum
