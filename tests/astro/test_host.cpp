// Host layer: precession, rotation of spherical coordinates, sidereal time,
// checked against published values.
#include <cmath>

#include <gtest/gtest.h>

#include "astro.h"

namespace {

const double PI = 3.14159265358979323846;
const double DEG = PI / 180.0;

double hms(double h, double m, double s) { return h + m / 60.0 + s / 3600.0; }

struct Precessed {
    double ra, dec;
};

Precessed precess(double ra, double dec, double e1, double e2)
{
    Precessed p{0.0, 0.0};
    astprs_(&ra, &dec, &e1, &p.ra, &p.dec, &e2);
    return p;
}

// Angle between two positions, degrees.
double separation(double ra1, double dec1, double ra2, double dec2)
{
    const double a1 = ra1 * 15.0 * DEG, d1 = dec1 * DEG;
    const double a2 = ra2 * 15.0 * DEG, d2 = dec2 * DEG;
    const double x = std::cos(d1) * std::cos(d2) * std::cos(a1 - a2)
                     + std::sin(d1) * std::sin(d2);
    const double y = std::hypot(std::cos(d2) * std::sin(a1 - a2),
                                std::cos(d1) * std::sin(d2)
                                    - std::sin(d1) * std::cos(d2) * std::cos(a1 - a2));
    return std::atan2(y, x) / DEG;
}

}  // namespace

// Meeus, Astronomical Algorithms, example 21.b (theta Persei, proper motion
// already applied): J2000.0 to 2028 Nov 13.19 TD.
TEST(Precession, MatchesPublishedExample)
{
    const double e2 = 2000.0 + (2462088.69 - 2451545.0) / 365.25;
    const Precessed p = precess(41.054063 / 15.0, 49.227750, 2000.0, e2);
    EXPECT_NEAR(p.ra * 15.0, 41.547214, 2e-6);
    EXPECT_NEAR(p.dec, 49.348483, 2e-6);
}

// Columns of the IAU 1976 precession matrix from B1950.0 to J2000.0
// (Explanatory Supplement): images of the x axis and of the pole.
TEST(Precession, B1950ToJ2000Matrix)
{
    const Precessed x = precess(0.0, 0.0, 1950.0, 2000.0);
    EXPECT_NEAR(x.ra * 15.0, std::atan2(0.0111789381264276, 0.9999257079523629) / DEG, 1e-8);
    EXPECT_NEAR(x.dec, std::asin(0.0048590038414544) / DEG, 1e-8);

    const Precessed z = precess(0.0, 90.0, 1950.0, 2000.0);
    EXPECT_NEAR(z.ra * 15.0, std::atan2(-0.0000271625947142, -0.0048590038153592) / DEG + 360.0, 1e-6);
    EXPECT_NEAR(z.dec, std::asin(0.9999881946023742) / DEG, 1e-8);
}

TEST(Precession, EqualEquinoxesAreIdentity)
{
    for (double e : {1900.0, 1950.0, 2000.0}) {
        const Precessed p = precess(25.5, -91.0, e, e);  // even out of range
        EXPECT_EQ(p.ra, 25.5);
        EXPECT_EQ(p.dec, -91.0);
    }
}

TEST(Precession, ForthAndBackOverAGrid)
{
    const double pairs[][2] = {{1950.0, 2000.0}, {1900.0, 2050.0}, {2000.0, 1875.0}};
    for (const auto &e : pairs) {
        for (double ra = 0.0; ra < 24.0; ra += 1.25) {
            for (double dec = -89.0; dec <= 89.0; dec += 11.0) {
                const Precessed p = precess(ra, dec, e[0], e[1]);
                ASSERT_GE(p.ra, 0.0);
                ASSERT_LT(p.ra, 24.0);
                EXPECT_GT(separation(ra, dec, p.ra, p.dec), 0.0);
                const Precessed q = precess(p.ra, p.dec, e[1], e[0]);
                EXPECT_LT(separation(ra, dec, q.ra, q.dec), 1e-9)
                    << ra << " " << dec << " " << e[0] << "->" << e[1];
            }
        }
    }
}

// Annual precession at RA 0, Dec 0 about J2000: m = 3.07496 s, n = 20.0431".
TEST(Precession, AnnualRateAtTheEquinox)
{
    const Precessed p = precess(0.0, 0.0, 2000.0, 2001.0);
    EXPECT_NEAR(p.ra * 3600.0, 3.07496, 2e-4);
    EXPECT_NEAR(p.dec * 3600.0, 20.0431, 2e-3);
}

TEST(Precession, OutputsMayBeTheInputs)
{
    const Precessed expect = precess(5.5, 22.0, 1950.0, 2000.0);
    double ra = 5.5, dec = 22.0, e1 = 1950.0, e2 = 2000.0;
    astprs_(&ra, &dec, &e1, &ra, &dec, &e2);
    EXPECT_EQ(ra, expect.ra);
    EXPECT_EQ(dec, expect.dec);
}

namespace {

struct Lonlat {
    double a, b;
};

Lonlat rotate(double ao, double bo, double ap, double bp, double a1, double b1)
{
    Lonlat r{0.0, 0.0};
    astcod_(&ao, &bo, &ap, &bp, &a1, &b1, &r.a, &r.b);
    return r;
}

// Equatorial to ecliptic: the ecliptic pole is at RA 270, Dec 90 - eps, and
// both systems share the origin.
const double EPS = 23.4392911 * DEG;

}  // namespace

TEST(Rotation, KnownCases)
{
    struct Case {
        const char *what;
        double ao, bo, ap, bp, a1, b1, a2, b2;
    } cases[] = {
        {"same system", 0, 0, 0, PI / 2, 1.0, 0.3, 1.0, 0.3},
        {"origin turned by 90 deg", PI / 2, 0, 0, PI / 2, 1.0, -0.3, 1.0 - PI / 2, -0.3},
        {"equatorial y axis to ecliptic", 0, 0, 1.5 * PI, PI / 2 - EPS, PI / 2, 0, PI / 2, -EPS},
        {"equatorial pole to ecliptic", 0, 0, 1.5 * PI, PI / 2 - EPS, 0.7, PI / 2, PI / 2, PI / 2 - EPS},
        {"origin of the new system", 1.7, -1.0, 1.7, PI / 2 - 1.0, 1.7, -1.0, 0, 0},
        {"pole of the new system", 1.0, 0.2, 2.0, 0.9, 2.0, 0.9, 0, PI / 2},
    };
    for (const Case &c : cases) {
        const Lonlat r = rotate(c.ao, c.bo, c.ap, c.bp, c.a1, c.b1);
        if (std::fabs(c.b2) < PI / 2 - 1e-9) {
            EXPECT_NEAR(std::remainder(r.a - c.a2, 2 * PI), 0.0, 1e-12) << c.what;
        }
        EXPECT_NEAR(r.b, c.b2, 1e-12) << c.what;
        EXPECT_GE(r.a, -PI) << c.what;
        EXPECT_LE(r.a, PI) << c.what;
    }
}

// An origin off the new equator counts by its direction from the pole:
// sliding it along that great circle changes nothing.
TEST(Rotation, OriginOffTheEquatorUsesItsMeridian)
{
    const double ap = 2.0, bp = 0.4;
    // Origin exactly on the equator: 90 degrees from the pole, due "south" of
    // it in the old system's longitude ap.
    const double ao = ap, bo = bp - PI / 2;
    const double slid = bo + 1e-3;  // same meridian, closer to the pole
    for (double a1 = -3.0; a1 < 3.0; a1 += 0.7) {
        for (double b1 = -1.4; b1 < 1.5; b1 += 0.35) {
            const Lonlat on = rotate(ao, bo, ap, bp, a1, b1);
            const Lonlat off = rotate(ao, slid, ap, bp, a1, b1);
            EXPECT_NEAR(std::remainder(on.a - off.a, 2 * PI), 0.0, 1e-12);
            EXPECT_NEAR(on.b, off.b, 1e-12);
        }
    }
}

// Rotating forth with one set of parameters and back with the images of the
// old origin and pole returns every point.
TEST(Rotation, InverseReturnsThePoint)
{
    const double ao = 1.7059232081428015, bo = -1.0503565971427073;
    const double ap = 2.1467549799530254, bp = 0.47822021504644624;
    const Lonlat o = rotate(ao, bo, ap, bp, 0.0, 0.0);
    const Lonlat p = rotate(ao, bo, ap, bp, 0.0, PI / 2);
    for (double a1 = -3.1; a1 < 3.2; a1 += 0.4) {
        for (double b1 = -1.5; b1 < 1.55; b1 += 0.25) {
            const Lonlat r = rotate(ao, bo, ap, bp, a1, b1);
            double a = 0.0, b = 0.0;
            astcod_(&o.a, &o.b, &p.a, &p.b, &r.a, &r.b, &a, &b);
            EXPECT_NEAR(b, b1, 1e-12);
            if (std::fabs(b1) < 1.5) {
                EXPECT_NEAR(std::remainder(a - a1, 2 * PI), 0.0, 1e-12);
            }
        }
    }
}

TEST(Rotation, OutputsMayBeTheInputs)
{
    const Lonlat expect = rotate(0, 0, 1.5 * PI, PI / 2 - EPS, 0.8, 0.1);
    double ao = 0, bo = 0, ap = 1.5 * PI, bp = PI / 2 - EPS, a = 0.8, b = 0.1;
    astcod_(&ao, &bo, &ap, &bp, &a, &b, &a, &b);
    EXPECT_EQ(a, expect.a);
    EXPECT_EQ(b, expect.b);
}

// Meeus, Astronomical Algorithms, examples 12.a and 12.b (1987 April 10).
TEST(SiderealTime, MatchesPublishedExamples)
{
    struct Case {
        double jd, lon, hours;
    } cases[] = {
        {2446895.5, 0.0, hms(13, 10, 46.3668)},
        {2446896.30625, 0.0, hms(8, 34, 57.0896)},
        {2446896.30625, 15.0, hms(9, 34, 57.0896)},          // one hour east
        {2446896.30625, -135.0, hms(8 - 9 + 24, 34, 57.0896)},  // wraps below 0
        {2446895.5, 180.0, hms(13 + 12 - 24, 10, 46.3668)},     // wraps past 24
    };
    for (const Case &c : cases) {
        const double lmst = astmst_(&c.jd, &c.lon);
        EXPECT_NEAR(lmst, c.hours, 1e-4 / 3600.0) << c.jd << " " << c.lon;
    }
}

TEST(SiderealTime, RunsAheadOfSolarTime)
{
    // In one solar day the sidereal clock gains 236.555 seconds; it always
    // reads from 0 up to 24 hours.
    const double lon = 0.0;
    for (double jd = 2440000.5; jd < 2470000.0; jd += 3652.5 + 0.137) {
        const double a = astmst_(&jd, &lon);
        const double later = jd + 1.0;
        const double b = astmst_(&later, &lon);
        ASSERT_GE(a, 0.0);
        ASSERT_LT(a, 24.0);
        EXPECT_NEAR(std::remainder(b - a, 24.0) * 3600.0, 236.5554, 1e-3);
    }
}
