/* A C caller built against the installed tree: the header from
 * include/photkit, all six object modules from lib/photkit and the host
 * routines from lib/libasthost.a, as the README shows. */
#include <math.h>
#include <stdio.h>

#include "astro.h"

int main(void)
{
    const double ra = 0.0, dec = 0.0, eq = 1950.0;
    double gl = 0.0, gb = 0.0, ra2 = -1.0, dec2 = -1.0, vel = 0.0;
    const double time = 2451545.0, lat = 30.0, lon = 20.0, alt = 0.0;
    int bad = 0;

    /* Galactic coordinates of RA 0, Dec 0 (1950): l 97.7422, b -60.1810. */
    bad |= astgac_(&ra, &dec, &eq, &gl, &gb) != 0;
    bad |= fabs(gl - 97.742166) > 1e-6 || fabs(gb + 60.181026) > 1e-6;
    /* And back (astcod_ and astprs_ from the host library). */
    bad |= astgaq_(&gl, &gb, &ra2, &dec2, &eq) != 0;
    bad |= fabs(fmod(ra2 + 12.0, 24.0) - 12.0) > 1e-5 || fabs(dec2) > 1e-4;
    /* The Earth's rotation (astmst_): never more than 0.47 km/s. */
    bad |= astvre_(&ra, &dec, &time, &lat, &lon, &alt, &vel) != 0;
    bad |= !(fabs(vel) < 0.47);
    bad |= astvsn_(&ra, &dec, &eq, &vel) != 0 || !(fabs(vel) <= 20.0);
    printf("l %.6f b %.6f  back %.6f %.6f\n", gl, gb, ra2, dec2);
    return bad;
}
