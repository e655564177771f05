// prece.cpp - preces: mean-place precession of one direction.
//
// Given:  ra, dec   right ascension and declination, radians, mean
//                   equator and equinox of epoch e1
//         e1, e2    starting and final epochs, years
// Returns: ra1, dec1  the same direction referred to epoch e2, radians;
//                     the right ascension is not reduced to [0, 2pi).
//
// The classical formulas with the precession quantities m and n as cubic
// polynomials (degrees) in centuries from e2 back to e1, taken at the mean
// of the two places.

#include "barvel.h"
#include "btconst.h"

#include <cmath>

void preces(double ra, double dec, double *ra1, double *dec1, double e1,
            double e2)
{
    using btconst::dc2pi;
    // Single-precision coefficients, degrees per century^1..3.
    const double cm1 = 1.2812324f, cm2 = 0.0003879f, cm3 = 1.01e-05f;
    const double cn1 = 0.556753f, cn2 = 0.0001185f, cn3 = 1.16e-05f;

    const double t = (e2 - e1) / (-100.0);
    const double m = (t * cm1 + cm2 * t * t) + cm3 * t * t * t;
    const double n = (t * cn1 - cn2 * t * t) - cn3 * t * t * t;
    const double mr = m * dc2pi / 360.0;
    const double nr = n * dc2pi / 360.0;

    const double ram = ra - (std::tan(dec) * (std::sin(ra) * nr) + mr) * 0.5;
    const double decm = dec - std::cos(ram) * (nr * 0.5);
    *ra1 = (ra - mr) - std::tan(decm) * (std::sin(ram) * nr);
    *dec1 = dec - std::cos(ram) * nr;
}
