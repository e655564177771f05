// BJD_TDB for any target: the fast corrector against a direct per-time
// evaluation with ERFA, and the physics the result must show.

#include "bjd.h"
#include "eop.h"
#include "eop_fixture.h"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using bjd::Scale;

const double jd_1975 = 2442413.5, jd_2045 = 2468011.5;

// (a1 + a2) - (b1 + b2) in seconds, without forming either sum.
double diff_s(double a1, double a2, double b1, double b2)
{
    return ((a1 - b1) + (a2 - b2)) * ERFA_DAYSEC;
}

struct Case {
    const char *name;
    bjd::Target tg;
};

// Near the poles and on the ecliptic, with and without proper motion.
const Case targets[] = {
    {"near north pole", {37.95, 89.26, 44.5, -11.7, 2016.0}},
    {"near south pole", {317.2, -88.95, 0.0, 0.0, 2000.0}},
    {"ecliptic, lambda 90", {90.0, 23.4393, 0.0, 0.0, 2000.0}},
    {"ecliptic, lambda 200, fast star", {198.4, -7.9, -3775.8, 769.3, 2016.0}},
};

const bjd::Site sites[] = {
    {-70.7375, -30.2407, 2700.0},   // a high southern site
    {20.8107, -32.3760, 1798.0},
    {-155.4681, 19.8207, 4205.0},
};

// A made-up daily Earth orientation table over 1960-2046, smooth like the
// real one: UT1 - TAI drifting, the pole on its 433-day circle.
bjd::Eop smooth_eop()
{
    bjd::Eop eop;
    eop.name = "smooth";
    eop.first_mjd = 36934.0;   // 1960 January 1
    for (int d = 0; d < 31500; ++d) {
        const double chandler = 2.0 * ERFA_DPI * d / 433.0, year = 2.0 * ERFA_DPI * d / 365.25;
        eop.ut1_tai.push_back(-2.0 - 0.0012 * d + 0.03 * std::sin(year));
        eop.xp.push_back((0.05 + 0.2 * std::cos(chandler)) * ERFA_DAS2R);
        eop.yp.push_back((0.3 + 0.2 * std::sin(chandler)) * ERFA_DAS2R);
    }
    return eop;
}

} // namespace

// The interpolated result stays within 0.2 ns of a direct per-time ERFA
// evaluation (0.04 ns measured; nodes twice as far apart give 0.6 ns), over
// 1975-2045: nights of dense samples at random dates, in every scale, at
// the geocentre and at sites, across a leap second, and in the years of a
// drifting TAI - UTC.
TEST(Bjd, FastWithinAFifthOfANanosecondOfDirect)
{
    std::mt19937_64 rng(20261217);
    std::uniform_real_distribution<double> day(jd_1975, jd_2045);
    const Scale scales[] = {Scale::UTC, Scale::TT, Scale::TDB};
    // The model's options in turn: none, the Shapiro delay, a table, both.
    const bjd::Eop eop = smooth_eop();
    const bjd::Model models[] = {{}, {true, nullptr}, {false, &eop}, {true, &eop}};
    int turn = 0;
    double worst = 0.0;
    for (const Case &c : targets) {
        for (int si = -1; si < 3; ++si) {
            const bjd::Site *site = si < 0 ? nullptr : &sites[si];
            for (Scale scale : scales) {
                const bjd::Model &model = models[turn++ % (site ? 4 : 2)];
                bjd::Corrector corr(c.tg, site, scale, model);
                std::vector<std::pair<double, double>> times;
                for (int night = 0; night < 4; ++night) {
                    const double d = std::floor(day(rng));
                    const double f0 = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
                    for (int i = 0; i < 12; ++i)   // 12 samples an hour apart, crossing nodes
                        times.push_back({d, f0 + i / 24.0 + 1e-7 * i});
                }
                // Around the leap second at the end of 2016 (JD 2457754.5, UTC).
                for (double s : {-1.5, -0.25, 0.0, 0.4, 1.0, 3600.0})
                    times.push_back({2457754.0, 0.5 + s / ERFA_DAYSEC});
                // 1962-1971, when TAI - UTC drifted through each day, at
                // several times of day.
                for (double d = 2437665.5; d < 2441317.5; d += 365.25 + 33.0)
                    for (double f : {0.0, 0.2, 0.5, 0.75, 0.9999})
                        times.push_back({d, f});
                for (const auto &t : times) {
                    double f1, f2, d1, d2;
                    corr.correct(t.first, t.second, f1, f2);
                    bjd::bjd_direct(c.tg, site, scale, t.first, t.second, d1, d2, nullptr, model);
                    const double e = std::fabs(diff_s(f1, f2, d1, d2));
                    worst = std::max(worst, e);
                    ASSERT_LT(e, 0.2e-9) << c.name << " site " << si << " scale "
                                         << static_cast<int>(scale) << " model " << model.shapiro << " "
                                         << (model.eop != nullptr) << " at " << t.first << " + " << t.second;
                }
            }
        }
    }
    RecordProperty("worst_ns", std::to_string(worst * 1e9));
}

// A result depends on the time alone: two correctors, one fed in order and
// one in a shuffled order with jumps, give the same bits.
TEST(Bjd, ResultDoesNotDependOnTheOrder)
{
    std::vector<double> fr;
    for (int i = 0; i < 200; ++i)
        fr.push_back(i * 0.0137 + (i % 7) * 3.1);
    std::vector<double> shuffled = fr;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937_64(7));
    bjd::Corrector a(targets[3].tg, &sites[0], Scale::UTC), b(targets[3].tg, &sites[0], Scale::UTC);
    for (double f : shuffled) {
        double x1, x2;
        b.correct(2459000.0, f, x1, x2);
    }
    for (double f : fr) {
        double a1, a2, b1, b2;
        a.correct(2459000.0, f, a1, a2);
        b.correct(2459000.0, f, b1, b2);
        EXPECT_EQ(a1, b1);
        EXPECT_EQ(a2, b2) << f;
    }
}

// The direct evaluation itself, for the geocentre and a fixed target in TT,
// against the model written out with ERFA calls in the test.
TEST(Bjd, DirectIsTheErfaModel)
{
    const bjd::Target tg{250.0, -45.0, 0.0, 0.0, 2000.0};
    for (double jd1 : {2451545.0, 2451636.0, 2451727.0, 2451818.0}) {
        const double jd2 = 0.3;
        const double dtdb = eraDtdb(jd1, jd2, 0.0, 0.0, 0.0, 0.0);
        const double tdb2 = jd2 + dtdb / ERFA_DAYSEC;
        double pvh[2][3], pvb[2][3], n[3];
        eraEpv00(jd1, tdb2, pvh, pvb);
        eraS2c(250.0 * ERFA_DD2R, -45.0 * ERFA_DD2R, n);
        const double delay = eraPdp(pvb[0], n) * ERFA_DAU / ERFA_CMPS;
        double b1, b2;
        bjd::bjd_direct(tg, nullptr, Scale::TT, jd1, jd2, b1, b2);
        EXPECT_NEAR(diff_s(b1, b2, jd1, tdb2), delay, 1e-9) << jd1;
    }
}

// TDB - TT at a site: eraDtdb with the site's distances from the spin axis
// (u) and from the equator (v) worked out here from its WGS84 place, at
// UT1 = UTC, against the direct evaluation and the interpolated one.  The
// topocentric term is some 2 us; swapping a coordinate in u moves it by
// a tenth of that.
TEST(Bjd, TopocentricTdbTermOfARealSite)
{
    const bjd::Target tg{10.0, 20.0, 0.0, 0.0, 2000.0};
    for (const bjd::Site &site : sites) {
        double xyz[3];
        eraGd2gc(ERFA_WGS84, site.lon * ERFA_DD2R, site.lat * ERFA_DD2R, site.height, xyz);
        const double u = std::hypot(xyz[0], xyz[1]) / 1000.0, v = xyz[2] / 1000.0;
        bjd::Corrector corr(tg, &site, Scale::UTC);
        for (double f = 0.0; f < 1.0; f += 0.0625 + 0.003) {
            const double jd1 = 2459580.5, jd2 = f;   // 2022 January 1, UTC
            double tai1, tai2, tt1, tt2;
            eraUtctai(jd1, jd2, &tai1, &tai2);
            eraTaitt(tai1, tai2, &tt1, &tt2);
            const double want = eraDtdb(tt1, tt2, f, site.lon * ERFA_DD2R, u, v);
            bjd::Parts direct, fast;
            double b1, b2;
            bjd::bjd_direct(tg, &site, Scale::UTC, jd1, jd2, b1, b2, &direct);
            corr.correct(jd1, jd2, b1, b2, &fast);
            EXPECT_NEAR(direct.tdb_tt, want, 1e-15) << site.lon << " at " << f;
            EXPECT_NEAR(fast.tdb_tt, want, 1e-14) << site.lon << " at " << f;
        }
    }
}

// The Shapiro term against 2GM/c^3 ln(1 - cos theta) worked out here, with
// GM of the Sun (IAU 2015, TDB-compatible) and theta from ERFA's Sun: for
// targets placed at given angles from the Sun, at the geocentre, in the
// direct and the fast evaluation, and the published sizes (9.85 us times
// |ln(1 - cos theta)|: -20 us at 30 deg, 0 at 90, +6.8 us opposite).
// Behind the Sun's disc (0.1 deg) the term holds its value at the limb.
TEST(Bjd, ShapiroDelayOfTheSun)
{
    const double gm_sun = 1.3271244e20, c = 299792458.0;   // m^3/s^2, m/s
    const double scale = 2.0 * gm_sun / (c * c * c);
    const double sun_radius = 695700e3 / ERFA_DAU;   // AU (IAU 2015)
    const struct {
        double theta_deg;
        double published_us;   // the size quoted for it, or NAN
    } cases[] = {{30.0, -19.8}, {90.0, 0.0}, {180.0, 6.83}, {5.0, NAN}, {120.0, NAN}, {0.1, NAN}};
    const double tdb1 = 2460400.0, tdb2 = 0.3;   // 2024 April
    // Unit vectors towards the Sun and at right angles to it.
    double pvh[2][3], pvb[2][3], r_sun, sun[3], pole[3] = {0.0, 0.0, 1.0}, cross[3], len, perp[3];
    eraEpv00(tdb1, tdb2, pvh, pvb);
    eraPn(pvh[0], &r_sun, sun);
    eraSxp(-1.0, sun, sun);
    eraPxp(sun, pole, cross);
    eraPn(cross, &len, perp);
    bjd::Model model;
    model.shapiro = true;
    for (const auto &cs : cases) {
        // The target theta from the Sun, in the plane of the Sun and the pole.
        const double th = cs.theta_deg * ERFA_DD2R;
        double n[3];
        for (int i = 0; i < 3; ++i)
            n[i] = std::cos(th) * sun[i] + std::sin(th) * perp[i];
        double ra, dec;
        eraC2s(n, &ra, &dec);
        const bjd::Target tg{eraAnp(ra) * ERFA_DR2D, dec * ERFA_DR2D, 0.0, 0.0, 2000.0};
        const double limb = std::asin(sun_radius / r_sun);   // the disc's angular radius
        const double want = scale * std::log(1.0 - std::cos(std::max(th, limb)));
        bjd::Parts direct, fast, none;
        double b1, b2, f1, f2, n1, n2;
        bjd::bjd_direct(tg, nullptr, Scale::TDB, tdb1, tdb2, b1, b2, &direct, model);
        bjd::Corrector(tg, nullptr, Scale::TDB, model).correct(tdb1, tdb2, f1, f2, &fast);
        bjd::bjd_direct(tg, nullptr, Scale::TDB, tdb1, tdb2, n1, n2, &none);
        EXPECT_NEAR(direct.shapiro, want, 1e-12) << cs.theta_deg;
        EXPECT_NEAR(fast.shapiro, want, 1e-12) << cs.theta_deg;
        EXPECT_NEAR(diff_s(b1, b2, n1, n2), want, 1e-11) << "the term is in the result, " << cs.theta_deg;
        if (!std::isnan(cs.published_us)) {
            EXPECT_NEAR(want * 1e6, cs.published_us, 0.05) << cs.theta_deg;
        }
    }
}

// With an Earth orientation table the site term is eraC2t06a at UT1 and
// the pole of the table, both linear between its days (worked out here
// from the published values, UT1 - TAI across the leap second that ended
// 2016), turning the WGS84 site into the GCRS.  Without the table it is
// some 0.7 us off there (UT1 - UTC near -0.4 and +0.6 s).
TEST(Bjd, SiteTermTakesTheEarthOrientationTable)
{
    const bjd::Eop eop = bjd::parse_eop(c04_header + c04_days, "c04");
    const double ut1_tai[] = {-0.4069175 - 36, -0.4077492 - 36, 0.5912977 - 37, 0.5901980 - 37};
    const double x[] = {0.082873, 0.081284, 0.080406, 0.080234}, y[] = {0.263556, 0.263013, 0.263110, 0.263612};
    const bjd::Target tg{83.633, 22.0145, 0.0, 0.0, 2000.0};
    const bjd::Site &site = sites[0];
    double itrs[3], n[3];
    eraGd2gc(ERFA_WGS84, site.lon * ERFA_DD2R, site.lat * ERFA_DD2R, site.height, itrs);
    eraS2c(tg.ra * ERFA_DD2R, tg.dec * ERFA_DD2R, n);
    bjd::Model model;
    model.eop = &eop;
    bjd::Corrector corr(tg, &site, Scale::UTC, model);
    double worst_without = 0.0;
    for (double d = 0.0; d <= 3.0; d += 0.137) {   // UTC days from 2016 Dec 30, 0 h
        const double jd1 = 2457752.5, jd2 = d;
        const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(d), 2);
        const double f = d - static_cast<double>(i);
        auto line = [&](const double *v) { return v[i] + f * (v[i + 1] - v[i]); };
        double tai1, tai2, tt1, tt2, rc2t[3][3], g[3];
        eraUtctai(jd1, jd2, &tai1, &tai2);
        eraTaitt(tai1, tai2, &tt1, &tt2);
        eraC2t06a(tt1, tt2, tai1, tai2 + line(ut1_tai) / ERFA_DAYSEC, line(x) * ERFA_DAS2R,
                  line(y) * ERFA_DAS2R, rc2t);
        eraTrxp(rc2t, itrs, g);
        const double want = eraPdp(g, n) / ERFA_CMPS;
        bjd::Parts direct, fast, without;
        double b1, b2;
        bjd::bjd_direct(tg, &site, Scale::UTC, jd1, jd2, b1, b2, &direct, model);
        corr.correct(jd1, jd2, b1, b2, &fast);
        bjd::bjd_direct(tg, &site, Scale::UTC, jd1, jd2, b1, b2, &without);
        EXPECT_NEAR(direct.delay_site, want, 1e-12) << d;
        EXPECT_NEAR(fast.delay_site, want, 0.2e-9) << d;
        worst_without = std::max(worst_without, std::fabs(without.delay_site - want));
    }
    EXPECT_GT(worst_without, 0.5e-6);
    double b1, b2;
    EXPECT_THROW(corr.correct(2457756.0, 0.0, b1, b2), std::domain_error);   // beyond the table
    EXPECT_THROW(bjd::bjd_direct(tg, &site, Scale::UTC, 2457752.0, 0.4, b1, b2, nullptr, model),
                 std::domain_error);
}

// UTC in: the leap seconds of the table are applied (TT - UTC = 32.184 s
// plus TAI - UTC: 10 s in 1972, 37 s from 2017).
TEST(Bjd, UtcTakesTheLeapSecondTable)
{
    const bjd::Target tg{10.0, 20.0, 0.0, 0.0, 2000.0};
    const struct {
        double jd;
        double tt_utc;
    } cases[] = {{2441317.5 + 10, 42.184}, {2457754.5 + 10, 69.184}, {2457754.5 - 10, 68.184}};
    for (const auto &c : cases) {
        double u1, u2, t1, t2;
        bjd::bjd_direct(tg, nullptr, Scale::UTC, c.jd, 0.25, u1, u2);
        bjd::bjd_direct(tg, nullptr, Scale::TT, c.jd, 0.25 + c.tt_utc / ERFA_DAYSEC, t1, t2);
        EXPECT_NEAR(diff_s(u1, u2, t1, t2), 0.0, 1e-9) << c.jd;
    }
}

// The physics the result must show, each over many times (1975-2045):
// quantity, target, site, and the range it must stay in and must reach.
TEST(Bjd, PhysicalChecks)
{
    struct Check {
        const char *what;
        bjd::Target tg;
        const bjd::Site *site;
        double (*value)(const bjd::Parts &);
        double lo, hi;           // every value lies in [lo, hi]
        double reach_lo, reach_hi;   // the values reach below reach_lo and above reach_hi
    };
    auto delay = [](const bjd::Parts &p) { return p.delay; };
    auto site_delay = [](const bjd::Parts &p) { return p.delay_site; };
    auto tdb_tt = [](const bjd::Parts &p) { return p.tdb_tt; };
    const bjd::Site equator{0.0, 0.0, 0.0};
    const Check checks[] = {
        // An ecliptic target: the Earth's orbit, 499 light-seconds per AU,
        // within the eccentricity (1.7 %) and the Sun's barycentric offset.
        {"delay, ecliptic target", {90.0, 23.4393, 0, 0, 2000}, nullptr, delay, -515.0, 515.0, -490.0, 490.0},
        // The ecliptic pole: the Earth stays in the ecliptic, within 0.01 AU.
        {"delay, ecliptic pole", {270.0, 66.5607, 0, 0, 2000}, nullptr, delay, -5.0, 5.0, 1e9, -1e9},
        // Topocentric term: at most one Earth radius of light time, 21.3 ms.
        {"site share, equatorial site", {90.0, 0.0, 0, 0, 2000}, &equator, site_delay, -0.0213, 0.0213, -0.020, 0.020},
        {"site share, southern site", {317.2, -88.95, 0, 0, 2000}, &sites[0], site_delay, -0.0213, 0.0213, 1e9, -1e9},
        // TDB - TT: the annual 1.657 ms term and smaller ones.
        {"TDB - TT, geocentre", {0.0, 0.0, 0, 0, 2000}, nullptr, tdb_tt, -0.0017, 0.0017, -0.0016, 0.0016},
        {"TDB - TT, site", {0.0, 0.0, 0, 0, 2000}, &sites[2], tdb_tt, -0.0017, 0.0017, -0.0016, 0.0016},
    };
    for (const Check &c : checks) {
        double lo = 1e300, hi = -1e300;
        for (double jd = jd_1975; jd < jd_2045; jd += 9.37) {
            bjd::Parts p;
            double b1, b2;
            bjd::bjd_direct(c.tg, c.site, Scale::UTC, std::floor(jd), jd - std::floor(jd), b1, b2, &p);
            const double v = c.value(p);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            // BJD_TDB - TDB is the delay itself.
            ASSERT_NEAR(diff_s(b1, b2, p.tdb1, p.tdb2), p.delay, 1e-8) << c.what;
        }
        EXPECT_GE(lo, c.lo) << c.what;
        EXPECT_LE(hi, c.hi) << c.what;
        EXPECT_LT(lo, c.reach_lo) << c.what;
        EXPECT_GT(hi, c.reach_hi) << c.what;
    }
}

// Over one year the delay of an ecliptic target swings by the Earth's
// orbit: half its range is 1 AU of light time, 499.005 s, to within the
// eccentricity's second order and the Sun's slow barycentric drift.
TEST(Bjd, AnnualAmplitudeOfAnEclipticTarget)
{
    const bjd::Target tg{90.0, 23.4393, 0, 0, 2000};
    bjd::Corrector corr(tg, nullptr, Scale::TT);
    for (double start : {2451545.0, 2460310.0}) {
        double lo = 1e300, hi = -1e300;
        for (double d = 0; d < 366; d += 0.25) {
            bjd::Parts p;
            double b1, b2;
            corr.correct(start, d, b1, b2, &p);
            lo = std::min(lo, p.delay);
            hi = std::max(hi, p.delay);
        }
        EXPECT_NEAR((hi - lo) / 2.0, 499.005, 1.0) << start;
    }
}

// The sign: a target opposite the Sun (the Earth between it and the
// barycentre) is reached by the light first, so BJD_TDB > TDB.  Near the
// March equinox the Sun stands at right ascension 0.
TEST(Bjd, SignOfTheCorrection)
{
    const struct {
        double ra;
        double sign;
    } cases[] = {{180.0, 1.0}, {0.0, -1.0}};
    for (const auto &c : cases) {
        bjd::Parts p;
        double b1, b2;
        bjd::bjd_direct({c.ra, 0.0, 0, 0, 2000}, nullptr, Scale::TDB, 2459293.0, 0.9, b1, b2, &p);   // 2021 March 20
        EXPECT_GT(c.sign * p.delay, 480.0) << c.ra;
    }
}

// A proper motion moves the star along the tangent plane, linearly in
// time: mu_alpha* = mu_alpha cos(dec) along the unit vector of increasing
// RA, mu_delta along that of increasing Dec.  The delay then equals that
// of a fixed target at the moved place, worked out here from the vectors.
// At Dec 80 deg, mu_alpha* taken as mu_alpha would move the star 5.8
// times too little in RA.  eraPmsafe puts a star without parallax at a
// distance where it moves at 1 % of c, and its relativistic treatment then
// shortens the path in some directions by up to 5e-5 (measured): the
// tolerance is 1e-4 of the motion's light-time lever, 1 AU.
TEST(Bjd, ProperMotionMovesTheTarget)
{
    const struct {
        bjd::Target tg;
        double jd;   // TDB, the date of the place compared
    } cases[] = {
        {{90.0, 23.4393, 0.0, 10000.0, 2000.0}, 2469807.5},   // 2050
        {{30.0, 80.0, 5000.0, 0.0, 2000.0}, 2469807.5},
        {{200.0, -75.0, -3000.0, 2000.0, 2016.0}, 2451545.0},   // 16 years before the epoch
        {{300.0, 88.0, 800.0, -600.0, 2016.0}, 2466154.5},      // 2040
    };
    for (const auto &c : cases) {
        const double a = c.tg.ra * ERFA_DD2R, d = c.tg.dec * ERFA_DD2R;
        const double years = (c.jd - ERFA_DJ00) / ERFA_DJY - (c.tg.epoch - 2000.0);
        const double east[3] = {-std::sin(a), std::cos(a), 0.0};
        const double north[3] = {-std::sin(d) * std::cos(a), -std::sin(d) * std::sin(a), std::cos(d)};
        double n[3];
        eraS2c(a, d, n);
        for (int i = 0; i < 3; ++i)
            n[i] += years * ERFA_DMAS2R * (c.tg.pmra * east[i] + c.tg.pmdec * north[i]);
        double ra, dec;
        eraC2s(n, &ra, &dec);
        const bjd::Target moved{eraAnp(ra) * ERFA_DR2D, dec * ERFA_DR2D, 0.0, 0.0, 2000.0};
        double a1, a2, b1, b2;
        bjd::bjd_direct(c.tg, nullptr, Scale::TDB, c.jd, 0.0, a1, a2);
        bjd::bjd_direct(moved, nullptr, Scale::TDB, c.jd, 0.0, b1, b2);
        const double moved_rad = std::fabs(years) * std::hypot(c.tg.pmra, c.tg.pmdec) * ERFA_DMAS2R;
        EXPECT_NEAR(diff_s(a1, a2, b1, b2), 0.0, 1e-4 * moved_rad * ERFA_AULT) << c.tg.ra;
    }
}

TEST(Bjd, StatusOutsideTheTables)
{
    const bjd::Target tg{10.0, 20.0, 0.0, 0.0, 2000.0};
    const struct {
        double jd;
        Scale scale;
        int status;
    } cases[] = {
        {2451545.0, Scale::UTC, 0},
        {2433282.5, Scale::UTC, bjd::OUTSIDE_LEAP_TABLE},   // 1950
        {2491722.5, Scale::UTC, bjd::OUTSIDE_LEAP_TABLE | bjd::OUTSIDE_EPHEMERIS},   // 2110
        {2491722.5, Scale::TT, bjd::OUTSIDE_EPHEMERIS},
    };
    for (const auto &c : cases) {
        double b1, b2;
        bjd::Corrector corr(tg, nullptr, c.scale);
        EXPECT_EQ(bjd::bjd_direct(tg, nullptr, c.scale, c.jd, 0.5, b1, b2), c.status) << c.jd;
        EXPECT_EQ(corr.correct(c.jd, 0.5, b1, b2), c.status) << c.jd;
    }
}

TEST(Bjd, RefusesBadTargetsAndSites)
{
    const bjd::Target bad_targets[] = {
        {360.0, 0, 0, 0, 2000}, {-1.0, 0, 0, 0, 2000}, {0, 90.5, 0, 0, 2000},
        {0, 90.0, 5.0, 0, 2000}, {0, 0, NAN, 0, 2000}, {0, 0, 0, 0, 9000},
        {0, 0, 1e12, 0, 2000}, {0, 0, 80000, -80000, 2000},   // faster than any star
    };
    for (const bjd::Target &t : bad_targets)
        EXPECT_THROW(bjd::Corrector(t, nullptr, Scale::UTC), std::invalid_argument) << t.ra << " " << t.dec;
    const bjd::Site bad_sites[] = {{0, 91, 0}, {400, 0, 0}, {0, 0, 1e7}, {0, NAN, 0}};
    const bjd::Target ok{0, 0, 0, 0, 2000};
    for (const bjd::Site &s : bad_sites)
        EXPECT_THROW(bjd::Corrector(ok, &s, Scale::UTC), std::invalid_argument) << s.lat;
    EXPECT_NO_THROW(bjd::Corrector({0, 0, 70000, -70000, 2000}, nullptr, Scale::UTC));
}
