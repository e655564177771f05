// Equatorial and galactic coordinates: astgac_ and astgaq_ linked with the
// host layer.
#include <cmath>

#include <gtest/gtest.h>

#include "astro.h"

namespace {

const double K = 57.295780181884766;  // degrees per radian as the routines hold it
const double PI = 3.14159265358979323846;

struct Galactic {
    double l, b;
};

Galactic to_galactic(double ra, double dec, double equinox)
{
    Galactic g{-1.0, -1.0};
    astgac_(&ra, &dec, &equinox, &g.l, &g.b);
    return g;
}

struct Equatorial {
    double ra, dec;
};

Equatorial to_equatorial(double l, double b, double equinox)
{
    Equatorial e{-1.0, -1.0};
    astgaq_(&l, &b, &e.ra, &e.dec, &equinox);
    return e;
}

double separation_deg(double ra1, double dec1, double ra2, double dec2)
{
    const double r = PI / 180.0;
    const double a1 = ra1 * 15.0 * r, d1 = dec1 * r, a2 = ra2 * 15.0 * r, d2 = dec2 * r;
    const double x = std::cos(d1) * std::cos(d2) * std::cos(a1 - a2) + std::sin(d1) * std::sin(d2);
    const double y = std::hypot(std::cos(d2) * std::sin(a1 - a2),
                                std::cos(d1) * std::sin(d2)
                                    - std::sin(d1) * std::cos(d2) * std::cos(a1 - a2));
    return std::atan2(y, x) / r;
}

}  // namespace

TEST(Galactic, Cases)
{
    struct Case {
        const char *what;
        double ra, dec, equinox;
        double l, l_tol, b, b_tol;
    } cases[] = {
        {"RA 0, Dec 0 of 1950", 0.0, 0.0, 1950.0, 97.742166, 1e-6, -60.181026, 1e-6},
        // The pole's declination in caller degrees and the exact 27.4 degrees
        // in radians differ by 1.2e-8 relative: r is about 5.6e-9, not zero,
        // and the longitude rests on the sign of a zero y.
        {"12 h 49 m, Dec 27.4: not the pole", 12.0 + 49.0 / 60.0, 27.4, 1950.0,
         303.00001, 1e-3, 90.0000007, 1e-7},
        // Rounding the hours moves the point by a few 1e-8 radian: at this
        // distance from the pole that turns the longitude by some 54 degrees.
        {"rounded 12.8166667 h", 12.8166667, 27.4, 1950.0, 357.2, 0.1, 90.0000005, 1e-7},
        // The declination that hits the pole exactly: longitude set to 0 and
        // the latitude is (pi/2)*K, above 90 by the factor's excess.
        {"exactly at the galactic pole", 12.0 + 49.0 / 60.0, 0.47822021504644624 * K, 1950.0,
         0.0, 0.0, PI / 2 * K, 1e-12},
        {"north celestial pole of 1950", 7.0, 90.0, 1950.0, 123.0000014, 3e-6, 27.4000003, 3e-6},
        // Published positions (J2000) and galactic coordinates; the frame of
        // 1950 reached by precession alone agrees to a few 1e-5 degree.
        {"Crab nebula", 5.0 + 34.0 / 60.0 + 31.94 / 3600.0, 22.0 + 52.2 / 3600.0, 2000.0,
         184.5575, 2e-4, -5.7843, 2e-4},
        {"Sgr A*", 17.0 + 45.0 / 60.0 + 40.0409 / 3600.0, -(29.0 + 28.118 / 3600.0), 2000.0,
         359.9442, 2e-4, -0.0462, 2e-4},
    };
    for (const Case &c : cases) {
        const Galactic g = to_galactic(c.ra, c.dec, c.equinox);
        EXPECT_NEAR(g.l, c.l, c.l_tol) << c.what;
        EXPECT_NEAR(g.b, c.b, c.b_tol) << c.what;
    }
}

// For every longitude the right ascension comes out from 0 up to 24 hours;
// at 1950.0 the precession step leaves the value untouched.
TEST(Galactic, RightAscensionWithinOneDay)
{
    for (double l = 0.0; l <= 360.0; l += 7.5) {
        for (double b = -85.0; b <= 85.0; b += 17.0) {
            const Equatorial e = to_equatorial(l, b, 1950.0);
            EXPECT_GE(e.ra, 0.0) << l << " " << b;
            EXPECT_LT(e.ra, 24.0) << l << " " << b;
        }
    }
    const Equatorial origin = to_equatorial(97.742166, -60.181026, 1950.0);
    EXPECT_LT(separation_deg(origin.ra, origin.dec, 0.0, 0.0), 2e-5);
    const Equatorial pole = to_equatorial(0.0, 90.0, 1950.0);
    EXPECT_NEAR(pole.ra, 12.0 + 49.0 / 60.0, 1e-5);
    EXPECT_NEAR(pole.dec, 27.4, 1e-5);
}

// astgaq_ undoes astgac_ over a grid of positions and equinoxes.  The two
// are not exact inverses as the arithmetic stands: longitudes wrapped with
// the single-precision 2 pi carry 1.0e-5 degree too much, a day added to a
// negative right ascension in the single-precision degree scale is 4.2e-6
// degree short of a turn, and the rounded galactic position of the
// equatorial origin (97.7422, -60.181) sets the zero of right ascension
// within a few 1e-6 degree.  Together these stay below 1.5e-5 degree.
TEST(Galactic, RoundTripOverGrid)
{
    for (double equinox : {1875.0, 1950.0, 2000.0, 2050.0}) {
        for (double ra = 0.0; ra < 24.0; ra += 0.75) {
            for (double dec = -88.0; dec <= 88.0; dec += 8.0) {
                const Galactic g = to_galactic(ra, dec, equinox);
                ASSERT_GE(g.l, 0.0);
                ASSERT_LE(g.l, 360.0);
                ASSERT_LE(std::fabs(g.b), 90.000002);
                const Equatorial e = to_equatorial(g.l, g.b, equinox);
                const double sep = separation_deg(ra, dec, e.ra, e.dec);
                EXPECT_LT(sep, 1.5e-5) << ra << " " << dec << " " << equinox;
            }
        }
    }
}

// Where neither wrap comes in (1950.0, right ascension below 12 h so that no
// day is added, galactic longitude below 303 degrees so that no turn is
// added) what is left is one small turn about the celestial pole, from the
// rounded galactic position of the equatorial origin: the declination comes
// back exactly and the right ascension is off by the same amount everywhere.
TEST(Galactic, RoundTripWithoutWrapIsOneTurnAboutThePole)
{
    bool first = true;
    double offset = 0.0;  // degrees of right ascension
    int used = 0;
    for (double ra = 0.75; ra < 11.5; ra += 0.75) {
        for (double dec = -88.0; dec <= 88.0; dec += 8.0) {
            const Galactic g = to_galactic(ra, dec, 1950.0);
            if (g.l >= 300.0)
                continue;
            const Equatorial e = to_equatorial(g.l, g.b, 1950.0);
            EXPECT_NEAR(e.dec, dec, 1e-9) << ra << " " << dec;
            const double d = (e.ra - ra) * 15.0;
            if (first) {
                offset = d;
                first = false;
            }
            EXPECT_NEAR(d, offset, 1e-9) << ra << " " << dec;
            ++used;
        }
    }
    EXPECT_GT(used, 100);
    EXPECT_LT(std::fabs(offset), 1e-5);
}
