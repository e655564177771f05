// astgaq_ - galactic (IAU 1958 system) to equatorial coordinates.
//
// Given:   glon     galactic longitude, degrees
//          glat     galactic latitude, degrees
//          equinox  equinox wanted, years
// Returned: ra      right ascension, hours, 0 to 24, referred to equinox
//           dec     declination, degrees
//
// The host routine astcod_ rotates the galactic point into the equatorial
// frame of 1950.0; the host routine astprs_ then precesses it to equinox.
#include <cmath>

#include "astconst.h"
#include "astro.h"

namespace {

using namespace astconst;

// The equatorial frame of 1950.0 seen from the galactic one: galactic
// coordinates of RA 0, Dec 0 (origin) and of the north celestial pole.
const double AO = 1.7059232081428015;    // 97.7422 degrees
const double BO = -1.0503565971427073;   // -60.181 degrees
const double AP = 2.1467549799530254;    // 123 degrees
const double BP = 0.47822021504644624;   // 27.4 degrees

// Work values live in module storage: the routine is not reentrant.
double a1, b1, a2, b2, h, d;

}  // namespace

extern "C" int astgaq_(const double *glon, const double *glat, double *ra,
                       double *dec, const double *equinox)
{
    a1 = *glon / K;
    b1 = *glat / K;
    astcod_(&AO, &BO, &AP, &BP, &a1, &b1, &a2, &b2);

    // a2 may be negative (down to -2 pi): shift by a day before the remainder.
    h = std::fmod(a2 * K / 15.0 + 24.0, 24.0);
    d = b2 * K;

    astprs_(&h, &d, &EQUINOX_1950, ra, dec, equinox);
    return 0;
}
