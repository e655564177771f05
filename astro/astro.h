/*
 * astro.h - Fortran-callable astronomical routines and the host routines
 * they call.
 *
 * Every routine takes all of its arguments by address and returns 0, so a
 * Fortran program calls it as a subroutine (CALL ASTGAC(RA, DEC, EQ, GL, GB)).
 * Arguments are double precision unless stated otherwise.  Units: right
 * ascension in hours, declinations, latitudes and galactic coordinates in
 * degrees, equinoxes in years (1950.0, 2000.0), velocities in km/s.
 *
 * The routines keep work values in static storage and are not reentrant.
 */
#ifndef PHOTKIT_ASTRO_H
#define PHOTKIT_ASTRO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Equatorial (ra, dec, equinox) to galactic longitude (0..360) and latitude. */
int astgac_(const double *ra, const double *dec, const double *equinox,
            double *glon, double *glat);

/* Galactic longitude and latitude to equatorial (ra, dec) of equinox. */
int astgaq_(const double *glon, const double *glat, double *ra, double *dec,
            const double *equinox);

/* Line-of-sight velocity due to the Earth's rotation, for an observatory at
 * geodetic latitude lat (degrees), longitude lon and altitude alt (metres);
 * time and lon are handed unchanged to astmst_. */
int astvre_(const double *ra, const double *dec, const double *time,
            const double *lat, const double *lon, const double *alt,
            double *vel);

/* Line-of-sight velocity due to the Sun's motion of 20 km/s towards the
 * solar apex, for an object of the given equinox. */
int astvsn_(const double *ra, const double *dec, const double *equinox,
            double *vel);

/* Component along the line of sight (ra2, dec2) of a velocity of the given
 * speed towards (ra1, dec1); result in the unit of speed. */
int astvr_(const double *ra1, const double *dec1, const double *speed,
           const double *ra2, const double *dec2, double *vel);

/* Air wavelengths (angstrom) to vacuum wavelengths, n elements; air and vac
 * may be the same array.  n <= 0 converts nothing. */
int astlvc_(const double *air, double *vac, const int32_t *n);

/* Host routines, supplied by the program that links the six above. */

/* Precession of (ra1 hours, dec1 degrees) from equinox1 to equinox2 (years);
 * writes ra2 (hours) and dec2 (degrees). */
int astprs_(const double *ra1, const double *dec1, const double *equinox1,
            double *ra2, double *dec2, const double *equinox2);

/* Rotation of spherical coordinates, all angles in radians: (ao, bo) is the
 * origin and (ap, bp) the north pole of the new system, both in the old one;
 * (a1, b1) is converted to (a2, b2) of the new system. */
int astcod_(const double *ao, const double *bo, const double *ap,
            const double *bp, const double *a1, const double *b1,
            double *a2, double *b2);

/* Local mean sidereal time in hours for the given time and longitude. */
double astmst_(const double *time, const double *lon);

#ifdef __cplusplus
}
#endif

#endif
