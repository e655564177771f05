/* A C caller: the installed header compiles as C and the routines link. */
#include <math.h>
#include <stdio.h>

#include "astro.h"

int main(void)
{
    const double ra = 4.5, dec = 12.0, speed = 37.5;
    double vel = 0.0;
    const double air[2] = {5000.0, 10000.0};
    double vac[2] = {0.0, 0.0};
    const int32_t n = 2;
    int bad = 0;

    bad |= astvr_(&ra, &dec, &speed, &ra, &dec, &vel) != 0;
    bad |= fabs(vel - speed) > 1e-12;
    bad |= astlvc_(air, vac, &n) != 0;
    bad |= fabs(vac[0] - 5001.39480) > 5e-6 || fabs(vac[1] - 10002.74156) > 5e-6;
    printf("astvr_ %.12f  astlvc_ %.6f %.6f\n", vel, vac[0], vac[1]);
    return bad;
}
