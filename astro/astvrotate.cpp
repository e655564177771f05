// astvre_ - line-of-sight velocity due to the rotation of the Earth.
//
// Given:   ra    right ascension of the object, hours
//          dec   declination of the object, degrees
//          time  time of the observation, in the units the host's astmst_
//                takes (handed over unchanged)
//          lat   geodetic latitude of the observatory, degrees
//          lon   longitude of the observatory, as astmst_ takes it
//          alt   altitude of the observatory, metres
// Returned: vel  velocity component, km/s
//
// The observatory's distance from the Earth's centre comes from the
// geocentric latitude and a series for the reference ellipsoid (equatorial
// radius 6378160 m); the host routine astmst_ gives the local mean
// sidereal time in hours.
#include <cmath>

#include "astconst.h"
#include "astro.h"

namespace {

using namespace astconst;

const double EARTH_RADIUS = 6378160.0;      // equatorial radius, metres
const double SIDEREAL_DAY = 86164.09052842439;  // seconds

// Work values live in module storage: the routine is not reentrant.
double phi, dphi, phig, rho, vc, lmst;

}  // namespace

extern "C" int astvre_(const double *ra, const double *dec, const double *time,
                       const double *lat, const double *lon, const double *alt,
                       double *vel)
{
    phi = *lat / K;

    // Geocentric minus geodetic latitude, arcseconds.
    dphi = (-692.743 * std::sin(2.0 * phi) + 1.1633 * std::sin(4.0 * phi))
           - 0.0026 * std::sin(6.0 * phi);
    phig = dphi / 3600.0 / K + phi;

    rho = (((0.001676438 * std::cos(2.0 * phig) + 0.998327073)
            - 3.51e-06 * std::cos(4.0 * phig))
           + 8e-09 * std::cos(6.0 * phig)) * EARTH_RADIUS + *alt;

    vc = ((rho / 1000.0) * TWOPI_F) / SIDEREAL_DAY;  // km/s

    lmst = astmst_(time, lon);
    *vel = std::sin((*ra - lmst) * 15.0 / K)
           * (std::cos(*dec / K) * (std::cos(phig) * vc));
    return 0;
}
