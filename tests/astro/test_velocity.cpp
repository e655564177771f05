// Radial-velocity components: astvre_, astvsn_, astvr_ with the host layer.
#include <cmath>

#include <gtest/gtest.h>

#include "astro.h"

namespace {

const double K = 57.295780181884766;         // degrees per radian as held
const double TWOPI_F = 6.2831854820251465;
const double SIDEREAL_DAY = 86164.09052842439;

double rotation(double ra, double dec, double jd, double lat, double lon, double alt)
{
    double v = 99.0;
    astvre_(&ra, &dec, &jd, &lat, &lon, &alt, &v);
    return v;
}

double lmst(double jd, double lon) { return astmst_(&jd, &lon); }

// Rotation speed, km/s, of a point at distance rho (metres) from the axis
// of a sphere turning once a sidereal day.
double speed(double rho) { return rho / 1000.0 * TWOPI_F / SIDEREAL_DAY; }

}  // namespace

TEST(EarthRotation, Cases)
{
    const double jd = 2451545.25;
    struct Case {
        const char *what;
        double hours_east, dec, lat, lon, alt, expect, tol;
    } cases[] = {
        {"on the meridian", 0.0, 35.0, 28.76, -17.88, 2332.0, 0.0, 0.0},
        {"on the meridian, other site", 0.0, -70.0, -29.26, -70.73, 2400.0, 0.0, 0.0},
        {"equator, sea level, 6 h east", 6.0, 0.0, 0.0, 0.0, 0.0, 0.46510283, 1e-8},
        {"equator, sea level, 6 h west", -6.0, 0.0, 0.0, 0.0, 0.0, -0.46510283, 1e-8},
        {"equator, 1000 m up", 6.0, 0.0, 0.0, 0.0, 1000.0, speed(6378160.057 + 1000.0), 1e-8},
        {"object at Dec 60", 6.0, 60.0, 0.0, 0.0, 0.0, 0.5 * 0.46510283, 1e-8},
        // Latitude 45: geocentric 44.8075721 degrees, rho 6367584.010 m.
        {"latitude 45", 6.0, 0.0, 45.0, 0.0, 0.0,
         std::cos(44.8075721 / K) * speed(6367584.010), 1e-9},
        {"latitude -45", 6.0, 0.0, -45.0, 0.0, 0.0,
         std::cos(44.8075721 / K) * speed(6367584.010), 1e-9},
        {"latitude 45, 3 h east", 3.0, 0.0, 45.0, 0.0, 0.0,
         std::sin(45.0 / K) * std::cos(44.8075721 / K) * speed(6367584.010), 1e-9},
    };
    for (const Case &c : cases) {
        // Right ascension measured from the local sidereal time that the
        // routine itself will ask for.
        const double ra = lmst(jd, c.lon) + c.hours_east;
        EXPECT_NEAR(rotation(ra, c.dec, jd, c.lat, c.lon, c.alt), c.expect, c.tol) << c.what;
    }
}

TEST(EarthRotation, FollowsTimeAndLongitude)
{
    // A fixed object turns through the meridian: six sidereal hours later it
    // lies six hours west and the sign has changed.
    const double ra = 3.0, dec = 0.0, lat = 0.0, alt = 0.0, lon = 30.0;
    double jd = 2451545.0;
    // Sidereal time runs linearly, so one step finds the transit.
    const double h = std::remainder(ra - lmst(jd, lon), 24.0);
    jd += h / 24.0 / 1.00273790935;
    EXPECT_NEAR(rotation(ra, dec, jd, lat, lon, alt), 0.0, 1e-6);
    const double later = jd + 0.25 / 1.00273790935;
    EXPECT_NEAR(rotation(ra, dec, later, lat, lon, alt), -0.46510283, 1e-6);
    // The same instant seen 90 degrees further east: object 6 h west.
    EXPECT_NEAR(rotation(ra, dec, jd, lat, lon + 90.0, alt), -0.46510283, 1e-6);
}

namespace {

double solar(double ra, double dec, double equinox)
{
    double v = 99.0;
    astvsn_(&ra, &dec, &equinox, &v);
    return v;
}

double project(double ra1, double dec1, double speed, double ra2, double dec2)
{
    double v = 99.0;
    astvr_(&ra1, &dec1, &speed, &ra2, &dec2, &v);
    return v;
}

}  // namespace

// Towards the apex (precessed to the caller's equinox) the value is -20,
// towards the antapex +20.  At 90 degrees it is 0 only up to the
// single-precision degrees-per-radian factor: 90 caller degrees are 1.8e-8
// radian short of a right angle, some 4e-7 km/s.
TEST(SolarMotion, ApexAntapexAndRightAngle)
{
    for (double equinox : {1900.0, 1950.0, 2000.0, 2025.5}) {
        double ra0 = 18.0, dec0 = 30.0, e0 = 1900.0, ra = 0.0, dec = 0.0;
        astprs_(&ra0, &dec0, &e0, &ra, &dec, &equinox);
        const double anti_ra = std::fmod(ra + 12.0, 24.0);

        EXPECT_NEAR(solar(ra, dec, equinox), -20.0, 1e-12) << equinox;
        EXPECT_NEAR(solar(anti_ra, -dec, equinox), 20.0, 1e-12) << equinox;
        EXPECT_NEAR(solar(ra, dec - 90.0, equinox), 0.0, 1e-6) << equinox;
        EXPECT_NEAR(solar(anti_ra, 90.0 - dec, equinox), 0.0, 1e-6) << equinox;
    }
    // The apex of 1900 is not the apex of 2000.
    EXPECT_GT(std::fabs(solar(18.0, 30.0, 2000.0) + 20.0), 1e-5);
}

TEST(SolarMotion, IsMinusTheProjection)
{
    double ra0 = 18.0, dec0 = 30.0, e0 = 1900.0, e = 2000.0, ra = 0.0, dec = 0.0;
    astprs_(&ra0, &dec0, &e0, &ra, &dec, &e);
    for (double a = 0.0; a < 24.0; a += 2.5) {
        for (double d = -80.0; d <= 80.0; d += 32.0)
            EXPECT_EQ(solar(a, d, e), -project(ra, dec, 20.0, a, d)) << a << " " << d;
    }
}

TEST(Projection, Cases)
{
    struct Case {
        const char *what;
        double ra1, dec1, speed, ra2, dec2, expect, tol;
    } cases[] = {
        {"same direction", 4.5, 12.0, 37.5, 4.5, 12.0, 37.5, 1e-12},
        {"same direction, near the pole", 20.0, 89.0, 3.0, 20.0, 89.0, 3.0, 1e-12},
        {"opposite direction", 4.5, 12.0, 37.5, 16.5, -12.0, -37.5, 1e-12},
        {"opposite, along the pole", 0.0, 90.0, 2.0, 0.0, -90.0, -2.0, 1e-12},
        {"right angle", 0.0, 0.0, 10.0, 6.0, 0.0, 0.0, 1e-6},
        {"60 degrees", 0.0, 0.0, 10.0, 0.0, 60.0, 5.0, 1e-6},
        {"negative speed", 1.0, -5.0, -4.0, 1.0, -5.0, -4.0, 1e-12},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(project(c.ra1, c.dec1, c.speed, c.ra2, c.dec2), c.expect, c.tol) << c.what;
}
