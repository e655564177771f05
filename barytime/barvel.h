/*
 * barvel.h - Earth velocity and position series, general precession and
 * mean-place precession of one direction.
 *
 * Usable from C and C++.  Link the static library "barvel" and the
 * mathematics library.
 *
 * Units: instants are Julian Dates (days), epochs are years, angles are
 * radians, velocities AU per second, positions AU.
 *
 * barvel1 and barcor share one static record (the state of the latest
 * barvel1 instant): they are not reentrant, and barcor must follow
 * barvel1 for the same instant.
 */
#ifndef BARVEL_H
#define BARVEL_H

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Earth's heliocentric and barycentric velocity at the instant dje.
 *   dje    instant, Julian Date
 *   deq    epoch (years) of the equator and equinox of the results;
 *          a value of magnitude below 1 selects the mean equator and
 *          equinox of the instant itself
 *   dvelh  heliocentric velocity, AU/s (out)
 *   dvelb  barycentric velocity, AU/s (out)
 *   deps   mean obliquity of the ecliptic of date, radians (out)
 */
void barvel1(double dje, double deq, double dvelh[3], double dvelb[3],
             double *deps);

/*
 * Matrix of general precession from epoch e1 to epoch e2 (years),
 * stored column by column: p[(n-1) + 3*(m-1)] is row n, column m.
 */
void gpre(double e1, double e2, double p[9]);

/*
 * Earth's heliocentric and barycentric position (AU) at the instant of
 * the latest barvel1 call, referred to the equator and equinox that
 * call asked for.
 */
void barcor(double dcorh[3], double dcorb[3]);

/*
 * Precesses right ascension ra and declination dec (radians) from the
 * mean equator and equinox of epoch e1 to those of epoch e2 (years).
 * The inputs are read before the outputs are written, so ra1 and dec1
 * may point at the inputs.
 */
void preces(double ra, double dec, double *ra1, double *dec1, double e1,
            double e2);

#ifdef __cplusplus
}
#endif

#endif
