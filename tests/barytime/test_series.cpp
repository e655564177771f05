// Earth velocity and position series, general precession and the
// mean-place precession of one direction.

#include "barvel.h"
#include "barxyz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const double km_per_au = 149597870.7;
const double rad_per_arcsec = 4.84813681109536e-06;

double norm(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

struct State {
    double vh[3], vb[3], eps;
    double ph[3], pb[3];
};

State at(double jd, double epoch = 0.0)
{
    State s;
    barvel1(jd, epoch, s.vh, s.vb, &s.eps);
    barcor(s.ph, s.pb);
    return s;
}

double besselian_epoch(double jd) { return ((jd - 2415020.0) - 0.313) / 365.24219572 + 1900.0; }

} // namespace

// At T = 0 every element is the constant of its row; the "cc" rows hold
// their single-precision value.
TEST(Barvel1, ElementsAtTimeOriginAreTheRowConstants)
{
    State s = at(2415020.0);
    EXPECT_EQ(s.eps, 0.4093198);
    const double fast[7] = {6.2565836, 4.7199666, 1.9636505e-01, 4.1547339,
                            4.6524223, 4.2620486, 1.4740694};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(barxyz.orbel1[k], fast[k]) << "fast element " << k + 2;
    const float slow[17] = {1.675104e-02f, 2.220221e-01f, 1.589963e+00f, 2.994089e+00f,
                            8.155457e-01f, 1.735614e+00f, 1.968564e+00f, 1.282417e+00f,
                            2.280820e+00f, 4.833473e-02f, 5.589232e-02f, 4.634443e-02f,
                            8.997041e-03f, 2.284178e-02f, 4.350267e-02f, 1.348204e-02f,
                            3.106570e-02f};
    for (int k = 0; k < 17; ++k)
        EXPECT_EQ(barxyz.orbel2[k], static_cast<double>(slow[k])) << "slow element " << k + 1;
    EXPECT_EQ(barxyz.orbel2[0], 0.016751039773225784);
    EXPECT_EQ(barxyz.emfac, 0.99999696);
    EXPECT_EQ(barxyz.eqflag, 0);
}

// Obliquity is written whether or not a precession is asked for.
TEST(Barvel1, ObliquityDoesNotDependOnEpoch)
{
    const double jds[] = {2415020.0, 2451545.0, 2460310.5};
    for (double jd : jds) {
        const double e0 = at(jd, 0.0).eps;
        EXPECT_EQ(at(jd, 1950.0).eps, e0);
        EXPECT_EQ(at(jd, 2000.0).eps, e0);
    }
    // Mean obliquity of J2000.0 is 23 deg 26' 21.4".
    EXPECT_NEAR(at(2451545.0).eps, (23.0 + 26.0 / 60 + 21.4 / 3600) * M_PI / 180, 2e-6);
}

// Epochs of magnitude below 1 mean "of date": results as for 0, and the
// stored precession matrix stays as it was.
TEST(Barvel1, SmallEpochMeansEquinoxOfDate)
{
    const double jd = 2459000.5;
    at(jd, 1950.0);
    double kept[9];
    std::copy(barxyz.precmat, barxyz.precmat + 9, kept);
    const State ref = at(jd, 0.0);
    const double epochs[] = {0.5, -0.999, 0.999999};
    for (double ep : epochs) {
        const State s = at(jd, ep);
        EXPECT_EQ(barxyz.eqflag, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s.vh[i], ref.vh[i]);
            EXPECT_EQ(s.vb[i], ref.vb[i]);
            EXPECT_EQ(s.ph[i], ref.ph[i]);
            EXPECT_EQ(s.pb[i], ref.pb[i]);
        }
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(barxyz.precmat[i], kept[i]);
    }
}

// The epoch is truncated toward zero; epochs beyond 32 bits, and NaN,
// still ask for a precession instead of overflowing the conversion.
TEST(Barvel1, EpochFlagIsTheTruncatedEpoch)
{
    const struct {
        double epoch;
        std::int32_t flag;
    } cases[] = {
        {1950.7, 1950},           {-1950.7, -1950},       {1.0, 1},
        {-1.0, -1},               {2147483647.9, INT32_MAX}, {1e10, INT32_MAX},
        {-1e10, INT32_MIN},       {HUGE_VAL, INT32_MAX},  {-HUGE_VAL, INT32_MIN},
        {NAN, INT32_MAX},
    };
    const double jd = 2451545.0;
    const double eps0 = at(jd, 0.0).eps;
    for (const auto &c : cases) {
        const State s = at(jd, c.epoch);
        EXPECT_EQ(barxyz.eqflag, c.flag) << c.epoch;
        EXPECT_EQ(s.eps, eps0) << c.epoch;
    }
}

// Precessing to the Besselian epoch of the instant itself changes nothing
// beyond rounding.
TEST(Barvel1, EpochOfTheInstantIsIdentity)
{
    const double jds[] = {2433282.4235, 2451545.0, 2458849.5, 2460676.25};
    for (double jd : jds) {
        const State ref = at(jd, 0.0);
        const State s = at(jd, besselian_epoch(jd));
        EXPECT_NE(barxyz.eqflag, 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(s.vh[i], ref.vh[i], 1e-15 * norm(ref.vh));
            EXPECT_NEAR(s.vb[i], ref.vb[i], 1e-15 * norm(ref.vb));
            EXPECT_NEAR(s.ph[i], ref.ph[i], 1e-14);
            EXPECT_NEAR(s.pb[i], ref.pb[i], 1e-14);
        }
    }
}

// Of date, positions are the ecliptic vectors with y and z turned about
// the x axis by the obliquity: x is the ecliptic x itself.
TEST(Barcor, OfDateOnlyYAndZAreRotated)
{
    const double jds[] = {2415020.0, 2444239.5, 2451545.0, 2460000.5};
    for (double jd : jds) {
        const State s = at(jd);
        const Barxyz &b = barxyz;
        const double beta = static_cast<double>(8.978749e-02f) * std::sin(b.orbel1[2]);
        const double hx = b.coslon * (b.radell * b.radpert) - b.cosmlon * (b.embdist * std::cos(beta));
        EXPECT_EQ(s.ph[0], hx);
        // The barycentric x: the Sun's offset from the giant planets.
        const float ccpam[4] = {4.960906e-03f, 2.727436e-03f, 8.392311e-04f, 1.556861e-03f};
        double bx = b.emfac * hx;
        for (int k = 0; k < 4; ++k) {
            const double lat = b.orbel2[k + 13] * std::sin(b.orbel1[k + 3] - b.orbel2[k + 5]);
            const double dist = ccpam[k] * (1.0 - b.orbel2[k + 9] * std::cos(b.orbel1[k + 3] - b.orbel2[k + 1]));
            bx -= b.cosplon[k] * (std::cos(lat) * dist);
        }
        EXPECT_EQ(s.pb[0], bx);
        // Turned back, the heliocentric z is the Moon's small offset.
        const double hz = -b.sinobl * s.ph[1] + b.cosobl * s.ph[2];
        EXPECT_NEAR(hz, -(std::sin(beta) * b.embdist), 1e-16);
        // Turning about x keeps the length of (y, z).
        const double hy = b.cosobl * s.ph[1] + b.sinobl * s.ph[2];
        EXPECT_NEAR(std::hypot(hy, hz), std::hypot(s.ph[1], s.ph[2]), 1e-15);
        EXPECT_LT(std::fabs(s.pb[0] - s.ph[0]), 0.011);
    }
}

// Earth at J2000.0 (TT), equator and equinox of J2000.0, as the modern
// numerical ephemerides give it to five decimals of an AU.
TEST(Barcor, EarthAtJ2000AgreesWithEphemeris)
{
    const State s = at(2451545.0, 2000.0);
    const double helio[3] = {-0.17713, 0.88742, 0.38474};
    const double bary[3] = {-0.18427, 0.88479, 0.38382};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(s.ph[i], helio[i], 3e-5) << i;
        EXPECT_NEAR(s.pb[i], bary[i], 3e-5) << i;
    }
}

// The whole series over six years: a wrong coefficient shows up as a
// distance, a date of aphelion or a speed out of bounds, or as a velocity
// that is not the rate of change of the position.
TEST(Series, SixYearsOfDailyStates)
{
    const double jd0 = 2458484.5;   // 2019 January 1
    const int years = 6;
    std::vector<double> july1;      // 0h of July 1 of each year
    double jul = 2458665.5;
    for (int y = 0; y < years; ++y) {
        july1.push_back(jul);
        jul += (y == 0 || y == 4) ? 366.0 : 365.0;   // 2020 and 2024 are leap years
    }
    std::vector<double> peak_jd(years, 0.0), peak_r(years, 0.0);
    double rmin = 10, rmax = 0, offmax = 0, ratemax = 0;
    double vmin = 1e9, vmax = 0, bvmin = 1e9, bvmax = 0;
    for (double jd = jd0; jd < jd0 + 2192.0; jd += 0.5) {
        const State s = at(jd);
        const double r = norm(s.ph);
        rmin = std::min(rmin, r);
        rmax = std::max(rmax, r);
        const double off[3] = {s.pb[0] - s.ph[0], s.pb[1] - s.ph[1], s.pb[2] - s.ph[2]};
        offmax = std::max(offmax, norm(off));
        vmin = std::min(vmin, norm(s.vh) * km_per_au);
        vmax = std::max(vmax, norm(s.vh) * km_per_au);
        bvmin = std::min(bvmin, norm(s.vb) * km_per_au);
        bvmax = std::max(bvmax, norm(s.vb) * km_per_au);
        // Velocity against the central difference of the position.
        const double h = 0.05;
        const State lo = at(jd - h), hi = at(jd + h);
        for (int i = 0; i < 3; ++i) {
            const double dh = (hi.ph[i] - lo.ph[i]) / (2 * h * 86400) - s.vh[i];
            const double db = (hi.pb[i] - lo.pb[i]) / (2 * h * 86400) - s.vb[i];
            ratemax = std::max({ratemax, std::fabs(dh) * km_per_au, std::fabs(db) * km_per_au});
        }
        const int y = static_cast<int>(std::upper_bound(july1.begin(), july1.end(), jd + 182) - july1.begin()) - 1;
        if (y >= 0 && y < years && r > peak_r[y]) {
            peak_r[y] = r;
            peak_jd[y] = jd;
        }
    }
    EXPECT_GT(rmin, 0.983);
    EXPECT_LT(rmin, 0.9835);
    EXPECT_LT(rmax, 1.017);
    EXPECT_GT(rmax, 1.0165);
    EXPECT_LT(offmax, 0.011);
    EXPECT_GT(offmax, 0.001);
    EXPECT_GT(vmin, 29.2);
    EXPECT_LT(vmin, 29.3);
    EXPECT_LT(vmax, 30.3);
    EXPECT_GT(vmax, 30.28);
    // About the barycentre the Sun's own motion (up to some 15 m/s) adds.
    EXPECT_GT(bvmin, 29.2);
    EXPECT_LT(bvmax, 30.32);
    EXPECT_LT(ratemax, 0.003);   // km/s
    for (int y = 0; y < years; ++y) {
        EXPECT_GE(peak_jd[y], july1[y]) << "year " << 2019 + y;
        EXPECT_LT(peak_jd[y], july1[y] + 9.0) << "year " << 2019 + y;
    }
}

TEST(Gpre, EqualEpochsGiveIdentity)
{
    const double epochs[] = {1900.0, 1950.0, 2000.4163818359375, 2100.0, -500.0};
    for (double ep : epochs) {
        double p[9];
        gpre(ep, ep, p);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(p[i], (i % 4 == 0) ? 1.0 : 0.0) << "epoch " << ep << " element " << i;
    }
}

// A rotation, nearly undone by the reverse precession, moving equatorial
// directions at the rate of 46.1" a year in right ascension.
TEST(Gpre, RotationOverFiftyYears)
{
    double p[9], q[9];
    gpre(1950.0, 2000.0, p);
    gpre(2000.0, 1950.0, q);
    for (int n = 0; n < 3; ++n) {
        for (int m = 0; m < 3; ++m) {
            double pp = 0, pq = 0;
            for (int k = 0; k < 3; ++k) {
                pp += p[n + 3 * k] * p[m + 3 * k];
                pq += p[n + 3 * k] * q[k + 3 * m];
            }
            EXPECT_NEAR(pp, n == m ? 1.0 : 0.0, 1e-15);
            EXPECT_NEAR(pq, n == m ? 1.0 : 0.0, 5e-9);
        }
    }
    // The equinox direction (1, 0, 0) moves to y = zeta + z.
    EXPECT_NEAR(p[1] / rad_per_arcsec, 50 * 46.1, 3.0);
    EXPECT_NEAR(p[2] / rad_per_arcsec, 50 * 20.04, 1.0);
}

TEST(Preces, EqualEpochsReturnTheInput)
{
    const double cases[][3] = {{0.0, 0.0, 1900.0}, {4.395175388834731, 0.5667714339011043, 2000.0},
                               {6.0, -1.4, 1950.0}, {1.0, 1.5, 2024.5}};
    for (const auto &c : cases) {
        double ra = -1, dec = -1;
        preces(c[0], c[1], &ra, &dec, c[2], c[2]);
        EXPECT_EQ(ra, c[0]);
        EXPECT_EQ(dec, c[1]);
    }
}

struct PrecesCase {
    double ra, dec, e1, e2, ra1, dec1, tol;
};

TEST(Preces, KnownPlaces)
{
    const PrecesCase cases[] = {
        // One century forward from the origin of both coordinates.
        {0.0, 0.0, 1900.0, 2000.0, 0.0223557, 0.0097184, 5e-8},
        // The built-in target of the filter, 2000.0 to 2000.4163818359375.
        {4.395175388834731, 0.5667714339011043, 2000.0, 2000.4163818359375,
         4.3952440336, 0.5667588147, 5e-11},
    };
    for (const auto &c : cases) {
        double ra, dec;
        preces(c.ra, c.dec, &ra, &dec, c.e1, c.e2);
        EXPECT_NEAR(ra, c.ra1, c.tol);
        EXPECT_NEAR(dec, c.dec1, c.tol);
    }
    // The inputs may be the outputs.
    double ra = 0.0, dec = 0.0;
    preces(ra, dec, &ra, &dec, 1900.0, 2000.0);
    EXPECT_NEAR(ra, 0.0223557, 5e-8);
    EXPECT_NEAR(dec, 0.0097184, 5e-8);
}

// The mean-place formulas agree with the rigorous rotation to within an
// arcsecond over fifty years, away from the poles.
TEST(Preces, AgreesWithPrecessionMatrix)
{
    double p[9];
    gpre(1950.0, 2000.0, p);
    double worst = 0;
    for (double ra = 0.0; ra < 6.28; ra += 0.4) {
        for (double dec = -1.2; dec <= 1.2; dec += 0.2) {
            const double v[3] = {std::cos(ra) * std::cos(dec), std::sin(ra) * std::cos(dec), std::sin(dec)};
            double w[3];
            for (int n = 0; n < 3; ++n)
                w[n] = p[n] * v[0] + p[n + 3] * v[1] + p[n + 6] * v[2];
            double ra1, dec1;
            preces(ra, dec, &ra1, &dec1, 1950.0, 2000.0);
            const double u[3] = {std::cos(ra1) * std::cos(dec1), std::sin(ra1) * std::cos(dec1), std::sin(dec1)};
            const double d[3] = {u[0] - w[0], u[1] - w[1], u[2] - w[2]};
            worst = std::max(worst, norm(d) / rad_per_arcsec);
        }
    }
    EXPECT_LT(worst, 1.0);
}
