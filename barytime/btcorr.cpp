// btcorr.cpp - the built-in target and the barycentric correction.
//
// bary_time:
// Given:  x   observed time, Julian Date
//         tg  target direction (radians) from target_setup
// Returns: the time, Julian Date, at which the light would have reached
//          the solar-system barycentre, with the fixed 62.184 s offset.
//
// The Earth is taken to lie in the ecliptic: its barycentric X, Y (AU,
// equator of date) with Z = Y tan(eps) are projected on the target.

#include "btcorr.h"

#include "barvel.h"
#include "btconst.h"
#include "btio.h"

#include <cmath>

namespace {

using btconst::dc2pi;
using btconst::seconds_per_day;

// Target at 16h47m18s +32d28'25", equinox 2000.0, precessed once to the
// epoch of the correction (a single-precision constant).
const double target_h = 16.0, target_m = 47.0, target_s = 18.0;
const double target_dd = 32.0, target_dm = 28.0, target_ds = 25.0;
const double target_equinox = 2000.0;
const double target_epoch = 2000.4164f;

const double time_offset = 0.0007197222222222222;   // 62.184 s in days
const double au_light_time = 499.012f;                // s

// The correction moves a time by less than this (62.184 s and at most
// 1.02 AU of light time), days; the F15.7 field holds -999999.9999999 to
// 9999999.9999999.
const double largest_shift = 0.01;
const double field_low = -999999.9999999, field_high = 9999999.9999999;

} // namespace

double hms_to_rad(double h, double m, double s)
{
    return ((h + m / 60.0) + s / 3600.0) * (dc2pi / 24.0);
}

double dms_to_rad(double d, double m, double s)
{
    if (d < 0.0)
        return ((d - m / 60.0) - s / 3600.0) * (dc2pi / 360.0);
    if (d == 0.0 && m < 0.0)
        return (m / 60.0 - s / 3600.0) * (dc2pi / 360.0);
    return ((d + m / 60.0) + s / 3600.0) * (dc2pi / 360.0);
}

Target target_setup()
{
    const double ra = hms_to_rad(target_h, target_m, target_s);
    const double dec = dms_to_rad(target_dd, target_dm, target_ds);
    Target tg;
    preces(ra, dec, &tg.ra, &tg.dec, target_equinox, target_epoch);
    return tg;
}

double bary_time(double x, const Target &tg)
{
    const double t = x + time_offset;
    double vh[3], vb[3], eps;
    barvel1(t, 0.0, vh, vb, &eps);
    double ph[3], pb[3];
    barcor(ph, pb);
    const double a = std::cos(tg.ra) * std::cos(tg.dec);
    const double b = std::sin(tg.ra) * std::cos(tg.dec) + std::tan(eps) * std::sin(tg.dec);
    const double delta = au_light_time * (pb[0] * a + pb[1] * b);
    return delta / seconds_per_day + t;
}

bool bary_time_fits(double x, const Target &tg)
{
    if (x > field_low + largest_shift && x < field_high - largest_shift)
        return true;
    // Near the field's ends, or beyond them: the corrected time decides.
    return fits_fixed(bary_time(x, tg), 15, 7);
}
