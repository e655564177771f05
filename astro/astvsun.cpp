// astvsn_ - line-of-sight velocity due to the solar motion.
//
// Given:   ra       right ascension of the object, hours, referred to equinox
//          dec      declination of the object, degrees
//          equinox  equinox of ra and dec, years
// Returned: vel     velocity component, km/s
//
// The Sun moves at 20 km/s towards the apex RA 18 h, Dec +30 (1900.0),
// precessed to equinox by the host routine astprs_.  An object towards the
// apex gives -20 km/s.
#include <cmath>

#include "astconst.h"
#include "astro.h"

namespace {

using namespace astconst;

const double APEX_RA = 18.0;          // hours
const double APEX_DEC = 30.0;         // degrees
const double APEX_EQUINOX = 1900.0;
const double SOLAR_SPEED = 20.0;      // km/s

// Work values live in module storage: the routine is not reentrant.
double apra, apdec, vx, vy, vz, cc, cs, s;

}  // namespace

extern "C" int astvsn_(const double *ra, const double *dec,
                       const double *equinox, double *vel)
{
    astprs_(&APEX_RA, &APEX_DEC, &APEX_EQUINOX, &apra, &apdec, equinox);

    vx = std::cos(apdec / K) * (std::cos(15.0 * apra / K) * SOLAR_SPEED);
    vy = std::cos(apdec / K) * (std::sin(15.0 * apra / K) * SOLAR_SPEED);
    vz = std::sin(apdec / K) * SOLAR_SPEED;

    cc = std::cos(15.0 * *ra / K) * std::cos(*dec / K);
    cs = std::sin(15.0 * *ra / K) * std::cos(*dec / K);
    s = std::sin(*dec / K);

    *vel = -((vx * cc + vy * cs) + vz * s);
    return 0;
}
