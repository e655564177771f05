// pre.cpp - gpre: matrix of general precession (Newcomb).
//
// Given:  e1  starting epoch, years
//         e2  final epoch, years
// Returns: p  3x3 rotation stored column by column (p[(n-1)+3*(m-1)] is
//             row n, column m); a vector referred to the mean equator and
//             equinox of e1, multiplied by p, is referred to those of e2.
//
// Angles zeta, z and theta are Newcomb's polynomials in tropical
// centuries, in arcseconds before the conversion to radians.

#include "barvel.h"

#include <cmath>

void gpre(double e1, double e2, double p[9])
{
    const double dcsar = 4.848136812e-06;
    const double dc1900 = 1900.0;
    const double dc1m2 = 0.01;
    const double dc1 = 2304.25;
    const double dc2 = 1.396;
    const double dc3 = 0.302;
    const double dc4 = 0.018;
    const double dc5 = 0.791;
    const double dc6 = 2004.683;
    const double dc7 = -0.853;
    const double dc8 = -0.426;
    const double dc9 = -0.042;

    const double t0 = (e1 - dc1900) * dc1m2;
    const double t = (e2 - e1) * dc1m2;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double zeta = (((dc2 * t0 + dc1) * t + dc3 * t2) + dc4 * t3) * dcsar;
    const double z = (dc5 * t2) * dcsar + zeta;
    const double theta = (((dc7 * t0 + dc6) * t + dc8 * t2) + dc9 * t3) * dcsar;

    const double szeta = std::sin(zeta), czeta = std::cos(zeta);
    const double sz = std::sin(z), cz = std::cos(z);
    const double stheta = std::sin(theta), ctheta = std::cos(theta);
    const double a = szeta * sz;
    const double b = czeta * sz;
    const double c = szeta * cz;
    const double d = czeta * cz;

    p[0] = d * ctheta - a;        // (1,1)
    p[1] = b * ctheta + c;        // (2,1)
    p[2] = czeta * stheta;        // (3,1)
    p[3] = -c * ctheta - b;       // (1,2)
    p[4] = d - a * ctheta;        // (2,2)
    p[5] = -szeta * stheta;       // (3,2)
    p[6] = -stheta * cz;          // (1,3)
    p[7] = -stheta * sz;          // (2,3)
    p[8] = ctheta;                // (3,3)
}
