// shapiro.cpp - the Sun's Shapiro delay as a term of BJD_TDB.
//
// Given:   n     unit vector towards the target
//          sun   the Sun seen from the observer, AU (any frame n is in)
// Returns: the term added to the time, seconds:
//              2 G M_sun / c^3  ln(1 - cos theta),
//          theta the angle between the target and the Sun.
//
// The form of Eastman, Siverd & Gaudi 2010 (PASP 122, 935), theta taken
// seen from the observer.  The sign: light that passes near the Sun
// arrives late, by -2 G M_sun / c^3 ln(1 - cos theta) up to a constant, so
// the time at the barycentre is earlier by as much.  With 2 G M_sun / c^3
// = 9.85 us the term is -20 us at 30 degrees from the Sun, 0 at 90 and
// +6.8 us opposite the Sun.  Behind the Sun's disc no light passes: there
// the term keeps its value at the limb.

#include "bjdmodel.h"

#include <erfam.h>

#include <cmath>

namespace bjd {
namespace model {

namespace {

// 2 G M_sun / c^3, seconds: the Sun's Schwarzschild radius in light time.
constexpr double shapiro_scale = ERFA_SRS * ERFA_AULT;
// The Sun's radius, AU (the IAU 2015 nominal radius, 695,700 km).
constexpr double sun_radius = 695700e3 / ERFA_DAU;

} // namespace

double shapiro(const double n[3], const double sun[3])
{
    const double r = std::sqrt(sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
    const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // 1 - cos theta as half the squared chord: exact for small angles.
    double chord2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double d = sun[i] / r - n[i] / nn;
        chord2 += d * d;
    }
    // At the limb sin theta = R / r, and 1 - cos theta = s^2 / (1 + cos theta).
    const double s = sun_radius / r;
    const double at_limb = s * s / (1.0 + std::sqrt(1.0 - s * s));
    const double one_minus_cos = std::fmax(chord2 / 2.0, at_limb);
    return shapiro_scale * std::log(one_minus_cos);
}

} // namespace model
} // namespace bjd
