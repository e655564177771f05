// The plain mode pinned to an independent computation with ERFA: the same
// simplified geometry (the built-in target precessed once, the fixed
// 62.184 s, the Earth taken in the ecliptic: X A + Y B with tan(eps)), with
// the Earth's position from eraEpv00 instead of the built-in series.  The
// two series agree to about 15 ms; a wrong constant moves seconds.

#include "btcorr.h"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

double independent(double x)
{
    // 16h47m18s +32d28'25", mean equator and equinox of 2000.0, precessed
    // (IAU 1976) to 2000.4164.
    double ra0, dec0;
    eraTf2a('+', 16, 47, 18.0, &ra0);
    eraAf2a('+', 32, 28, 25.0, &dec0);
    double v0[3], v[3], p[3][3];
    eraS2c(ra0, dec0, v0);
    double e1, e2;
    eraEpj2jd(2000.4164, &e1, &e2);
    eraPmat76(e1, e2, p);
    eraRxp(p, v0, v);
    double ra, dec;
    eraC2s(v, &ra, &dec);

    const double t = x + 62.184 / ERFA_DAYSEC;
    // The Earth's barycentric position, on the mean equator and equinox of t.
    double pvh[2][3], pvb[2][3], pe[3], pd[3][3];
    eraEpv00(t, 0.0, pvh, pvb);
    eraPmat76(t, 0.0, pd);
    eraRxp(pd, pvb[0], pe);
    const double eps = eraObl80(t, 0.0);

    const double a = std::cos(ra) * std::cos(dec);
    const double b = std::sin(ra) * std::cos(dec) + std::tan(eps) * std::sin(dec);
    return t + ERFA_AULT * (pe[0] * a + pe[1] * b) / ERFA_DAYSEC;
}

} // namespace

TEST(PlainMode, AgreesWithErfaWithinATenthOfASecond)
{
    const Target tg = target_setup();
    for (double x = 2450400.5; x < 2450400.5 + 366.0; x += 45.7) {
        EXPECT_NEAR((bary_time(x, tg) - independent(x)) * ERFA_DAYSEC, 0.0, 0.1) << x;
    }
}
