// barcor.cpp - barcor: Earth position from Stumpff's series (1980).
//
// Given:  the record barxyz, as left by barvel1 for one instant
// Returns: dcorh  heliocentric position of the Earth, AU
//          dcorb  barycentric position of the Earth, AU
// Both are referred to the mean equator and equinox of the instant, or
// to those of the epoch given to barvel1 when it asked for precession.

#include "barvel.h"
#include "barxyz.h"

#include <cmath>

void barcor(double dcorh[3], double dcorb[3])
{
    // Single-precision constants: mass ratio times mean distance (AU) of
    // Jupiter..Neptune, and the inclination of the lunar orbit.
    static const double ccpam[4] = {4.960906e-03f, 2.727436e-03f,
                                    8.392311e-04f, 1.556861e-03f};
    static const double ccim = 8.978749e-02f;

    const Barxyz &s = barxyz;

    // Earth about the Sun: the barycentre of the pair, less the Moon's share.
    const double r = s.radell * s.radpert;
    const double beta = ccim * std::sin(s.orbel1[2]);
    const double a = s.embdist * std::cos(beta);
    const double hx = s.coslon * r - s.cosmlon * a;
    const double hy = s.sinlon * r - s.sinmlon * a;
    const double hz = -(std::sin(beta) * s.embdist);

    // The Sun about the solar-system barycentre, from the giant planets.
    double bx = s.emfac * hx;
    double by = s.emfac * hy;
    double bz = s.emfac * hz;
    for (int k = 0; k < 4; ++k) {
        const double lat = s.orbel2[k + 13] * std::sin(s.orbel1[k + 3] - s.orbel2[k + 5]);
        const double dist = ccpam[k] * (1.0 - s.orbel2[k + 9] * std::cos(s.orbel1[k + 3] - s.orbel2[k + 1]));
        const double c = std::cos(lat) * dist;
        bx -= s.cosplon[k] * c;
        by -= s.sinplon[k] * c;
        bz -= std::sin(lat) * dist;
    }

    ecliptic_to_equator(s, hx, hy, hz, dcorh);
    ecliptic_to_equator(s, bx, by, bz, dcorb);
}
