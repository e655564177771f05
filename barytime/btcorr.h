// btcorr.h - the target and the barycentric correction of one time.
#ifndef BTCORR_H
#define BTCORR_H

// Direction of the target, radians, mean equator and equinox of the
// epoch at which the Earth's position is projected on it.
struct Target {
    double ra;
    double dec;
};

// Hours, minutes, seconds of right ascension to radians.
double hms_to_rad(double h, double m, double s);

// Degrees, minutes, seconds of declination to radians; the sign is
// carried by the degrees, or by the minutes when the degrees are zero.
double dms_to_rad(double d, double m, double s);

// The built-in target, precessed to the epoch of the correction.
Target target_setup();

// Julian Date x (observed) moved to the solar-system barycentre.
double bary_time(double x, const Target &tg);

// True when bary_time(x, tg) fits the output field F15.7.
bool bary_time_fits(double x, const Target &tg);

#endif
