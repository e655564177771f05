// astprs_ - precession of equatorial coordinates between two equinoxes.
//
// Given:   ra1       right ascension, hours, referred to equinox1
//          dec1      declination, degrees
//          equinox1  initial equinox, years
//          equinox2  final equinox, years
// Returned: ra2      right ascension, hours, 0 to 24, referred to equinox2
//           dec2     declination, degrees
//
// Rigorous rotation by the IAU 1976 precession angles zeta, z, theta
// (Lieske et al. 1977, general form for any start epoch).  Equinoxes
// before 1984.0 are Besselian years (1950.0 = B1950.0), from 1984.0 on
// Julian years (2000.0 = J2000.0), following the usage of the catalogues.
// Equal equinoxes return the position unchanged.  The outputs may be the
// same variables as the inputs.
#include <cmath>

#include "astro.h"

namespace {

const double PI = 3.14159265358979323846;
const double DEG = PI / 180.0;
const double ARCSEC = DEG / 3600.0;

// Julian Date of an equinox given in years.
double epoch_jd(double year)
{
    if (year < 1984.0)
        return 2415020.31352 + (year - 1900.0) * 365.242198781;
    return 2451545.0 + (year - 2000.0) * 365.25;
}

}  // namespace

extern "C" int astprs_(const double *ra1, const double *dec1,
                       const double *equinox1, double *ra2, double *dec2,
                       const double *equinox2)
{
    const double ra = *ra1 * 15.0 * DEG;
    const double dec = *dec1 * DEG;
    const double e1 = *equinox1;
    const double e2 = *equinox2;

    if (e1 == e2) {
        *ra2 = *ra1;
        *dec2 = *dec1;
        return 0;
    }

    // T: start epoch from J2000, t: interval, both in Julian centuries.
    const double jd1 = epoch_jd(e1);
    const double T = (jd1 - 2451545.0) / 36525.0;
    const double t = (epoch_jd(e2) - jd1) / 36525.0;

    const double w = 2306.2181 + (1.39656 - 0.000139 * T) * T;
    const double zeta = (w + ((0.30188 - 0.000344 * T) + 0.017998 * t) * t) * t * ARCSEC;
    const double z = (w + ((1.09468 + 0.000066 * T) + 0.018203 * t) * t) * t * ARCSEC;
    const double theta = ((2004.3109 + (-0.85330 - 0.000217 * T) * T)
                          + ((-0.42665 - 0.000217 * T) - 0.041833 * t) * t) * t * ARCSEC;

    const double a = ra + zeta;
    const double A = std::cos(dec) * std::sin(a);
    const double B = std::cos(theta) * std::cos(dec) * std::cos(a)
                     - std::sin(theta) * std::sin(dec);
    const double C = std::sin(theta) * std::cos(dec) * std::cos(a)
                     + std::cos(theta) * std::sin(dec);

    double alpha = std::atan2(A, B) + z;
    alpha = std::fmod(alpha, 2.0 * PI);
    if (alpha < 0.0)
        alpha += 2.0 * PI;
    double hours = alpha / DEG / 15.0;
    if (hours >= 24.0)  // rounding just below a full turn
        hours = 0.0;

    *ra2 = hours;
    *dec2 = std::atan2(C, std::hypot(A, B)) / DEG;
    return 0;
}
