// astmst_ - local mean sidereal time.
//
// Given:   time  Julian Date (UT1)
//          lon   longitude of the observatory, degrees, east positive
// Returned (function value): local mean sidereal time, hours, 0 to 24
//
// Greenwich mean sidereal time from the IAU 1982 expression (Aoki et al.),
// written for the Julian Date directly.
#include <cmath>

#include "astro.h"

extern "C" double astmst_(const double *time, const double *lon)
{
    const double d = *time - 2451545.0;  // days from J2000.0
    const double T = d / 36525.0;
    // Whole turns of 360 degrees taken out first keeps the precision.
    const double turns = std::fmod(d, 1.0) * 360.0 + std::fmod(0.98564736629 * d, 360.0);
    double deg = 280.46061837 + turns + (0.000387933 - T / 38710000.0) * T * T + *lon;
    deg = std::fmod(deg, 360.0);
    if (deg < 0.0)
        deg += 360.0;
    double hours = deg / 15.0;
    if (hours >= 24.0)
        hours = 0.0;
    return hours;
}
