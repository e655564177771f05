// astgac_ - equatorial to galactic coordinates (IAU 1958 system, 1950.0).
//
// Given:   ra       right ascension, hours, referred to equinox
//          dec      declination, degrees
//          equinox  equinox of ra and dec, years
// Returned: glon    galactic longitude, degrees, 0 to 360
//           glat    galactic latitude, degrees
//
// The position is first precessed to 1950.0 by the host routine astprs_.
// Caller values are converted with the single-precision degrees-per-radian
// factor, the frame angles are exact radians; near the galactic poles the
// two differ visibly (latitude may exceed 90 by about 1e-6 degree).
#include <cmath>

#include "astconst.h"
#include "astro.h"

namespace {

using namespace astconst;

const double POLE_RA = 192.25;                // RA of galactic pole, degrees
const double POLE_DEC = 0.47822021504644624;  // 27.4 degrees
const double NCP_LON = 2.1467549799530254;    // 123 degrees

// Work values live in module storage: the routine is not reentrant.
double rar, decr, da, del, x, y, z, xr, zr, r, l, b;

}  // namespace

extern "C" int astgac_(const double *ra, const double *dec,
                       const double *equinox, double *glon, double *glat)
{
    astprs_(ra, dec, equinox, &rar, &decr, &EQUINOX_1950);

    da = (15.0 * rar - POLE_RA) / K;
    del = decr / K;
    x = std::cos(da) * std::cos(del);
    y = std::sin(da) * std::cos(del);
    z = std::sin(del);

    // Tilt the z axis onto the galactic pole.
    xr = z * std::cos(POLE_DEC) - x * std::sin(POLE_DEC);
    zr = z * std::sin(POLE_DEC) + x * std::cos(POLE_DEC);

    r = std::sqrt(xr * xr + y * y);
    if (r < 2.22e-16)
        l = 0.0;  // at a galactic pole the longitude is undefined
    else
        l = std::atan2(-y, xr) + NCP_LON;
    if (l < 0.0)
        l = l + TWOPI_F;
    b = std::atan2(zr, r);

    *glon = l * K;
    *glat = b * K;
    return 0;
}
