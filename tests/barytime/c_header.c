/* The library's header compiles as C and its routines link from C. */
#include "barvel.h"

#include <math.h>
#include <stdio.h>

int main(void)
{
    double vh[3], vb[3], eps, ph[3], pb[3], p[9], ra, dec;
    barvel1(2451545.0, 0.0, vh, vb, &eps);
    barcor(ph, pb);
    gpre(1950.0, 1950.0, p);
    preces(1.0, 0.5, &ra, &dec, 2000.0, 2000.0);
    double r = sqrt(ph[0] * ph[0] + ph[1] * ph[1] + ph[2] * ph[2]);
    if (r < 0.98 || r > 1.02 || p[0] != 1.0 || ra != 1.0 || dec != 0.5 || eps <= 0.4) {
        fprintf(stderr, "unexpected: r=%g p0=%g ra=%g dec=%g eps=%g\n", r, p[0], ra, dec, eps);
        return 1;
    }
    return 0;
}
