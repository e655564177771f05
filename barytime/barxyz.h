// barxyz.h - state of one instant, left by barvel1 for barcor.
//
// One static instance, written by every barvel1 call (precmat only when
// a precession was asked for) and read by barcor for the same instant.
// Angles in radians, distances in AU.
#ifndef BARXYZ_H
#define BARXYZ_H

#include <cstdint>

struct Barxyz {
    double precmat[9];   // precession matrix, column by column
    double radell;       // unperturbed radius of the Earth-Moon barycentre orbit
    double radpert;      // 1 + radius perturbation of that barycentre
    double sinlon, coslon;   // perturbed heliocentric longitude of the barycentre
    double sinobl, cosobl;   // mean obliquity of date
    double orbel1[7];    // fast elements 2-8, reduced
    double orbel2[17];   // slow elements 1-17, reduced
    double sinplon[4], cosplon[4];  // true longitudes of Jupiter..Neptune
    double sinmlon, cosmlon;        // perturbed lunar longitude term
    double embdist;      // distance of the Earth from the barycentre of the pair
    std::int32_t eqflag; // requested epoch truncated; 0: equinox of date
    double emfac;        // 1 - mass of the Earth-Moon system (solar masses)
};

extern Barxyz barxyz;

// Rotates the ecliptic vector (x, y, z) of the instant in s to its mean
// equator of date, then, when s asks for a precession, by s.precmat to the
// equator and equinox of the requested epoch.  Shared by barvel1
// (velocities) and barcor (positions): one order of operations for both.
inline void ecliptic_to_equator(const Barxyz &s, double x, double y, double z,
                                double out[3])
{
    const double ye = s.cosobl * y - s.sinobl * z;
    const double ze = s.sinobl * y + s.cosobl * z;
    if (s.eqflag == 0) {
        out[0] = x;
        out[1] = ye;
        out[2] = ze;
        return;
    }
    const double *p = s.precmat;
    for (int n = 0; n < 3; ++n)
        out[n] = (p[n] * x + p[n + 3] * ye) + p[n + 6] * ze;
}

#endif
