// astvr_ - component of a velocity along a line of sight.
//
// Given:   ra1, dec1  direction of the velocity, hours and degrees
//          speed      its magnitude, any unit
//          ra2, dec2  line of sight, hours and degrees
// Returned: vel       component along the line of sight, unit of speed
#include <cmath>

#include "astconst.h"
#include "astro.h"

namespace {

using namespace astconst;

// Work values live in module storage: the routine is not reentrant.
double vx, vy, vz, cc, cs, s;

}  // namespace

extern "C" int astvr_(const double *ra1, const double *dec1,
                      const double *speed, const double *ra2,
                      const double *dec2, double *vel)
{
    vx = std::cos(*dec1 / K) * (std::cos(15.0 * *ra1 / K) * *speed);
    vy = std::cos(*dec1 / K) * (std::sin(15.0 * *ra1 / K) * *speed);
    vz = std::sin(*dec1 / K) * *speed;

    cc = std::cos(15.0 * *ra2 / K) * std::cos(*dec2 / K);
    cs = std::sin(15.0 * *ra2 / K) * std::cos(*dec2 / K);
    s = std::sin(*dec2 / K);

    *vel = (vx * cc + vy * cs) + vz * s;
    return 0;
}
