/*
 * Times of minimum on synthetic eclipses: a known ephemeris, noise, a gap
 * in an eclipse, eclipses cut by the night, partial and total eclipses.
 */
#include "eclipses.h"
#include "timing/timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// 0.0015 d is about 2.2 minutes, roughly 66 samples across a 0.1 d eclipse.
constexpr double CADENCE = 0.0015;
// The noise is small against the depths of 0.4 and 0.15.
constexpr double NOISE = 0.004;

/* The campaign's cycles (primary and secondary) that the nights cover
 * wholly, and the two cut short on one side by the night's end or
 * start (0 and 15.5, covered to 0.02 and 0.037 d past the minimum). */
const std::set<double> WHOLE = {4, 5.5, 11, 12.5, 14, 16.5, 18};
// Events in this set may or may not be found; the tests allow them but never require them.
const std::set<double> CUT_SHORT = {0, 9.5, 15.5};
/* The gap on the ingress of cycle 11. */
const double GAP_FROM = 2460008.116, GAP_TO = 2460008.126;

// The whole campaign with the samples in the gap removed; the same seed always gives the same
// curve.
Curve campaign_curve(const Binary &b, unsigned seed)
{
    return cut(observe(b, campaign(), CADENCE, NOISE, seed), GAP_FROM, GAP_TO);
}

// A search driven by the ephemeris that also looks for secondaries, with windows of 1.2 × 0.1 =
// 0.12 d.
timing::Search by_ephemeris(const Binary &b, timing::Method m)
{
    timing::Search s;
    s.method = m;
    s.use_ephemeris = true;
    // The O-C check below measures against this offset ephemeris, not against the truth.
    s.ephemeris = {b.t0 + 0.004, b.period, 0.0};   /* a little off: windows re-centre */
    s.secondary = true;
    s.window = 1.2 * b.width;
    return s;
}

struct Case {
    timing::Method method;
    Shape shape;
};

// Run once for each method and shape given to INSTANTIATE_TEST_SUITE_P.
class EveryEvent : public ::testing::TestWithParam<Case> {};

TEST_P(EveryEvent, IsWithinThreeErrorsOfTheTruthAndEveryCoveredOneIsFound)
{
    Binary b;
    b.shape = GetParam().shape;
    for (unsigned seed : {1u, 2u, 3u}) {
        const Curve c = campaign_curve(b, seed);
        const timing::Found f = timing::find_minima(c.t.data(), c.y.data(), c.t.size(),
                                                    by_ephemeris(b, GetParam().method));
        std::set<double> found;
        for (const timing::Event &e : f.events) {
            // The true time comes from the model at the cycle the search reports.
            const double truth = b.when(e.cycle);
            EXPECT_LT(std::fabs(e.time - truth), 3.0 * e.sigma)
                << "seed " << seed << " cycle " << e.cycle << " at " << e.time;
            EXPECT_GT(e.sigma, 0.0);
            EXPECT_EQ(e.method, GetParam().method);
            // O-C is checked against the search ephemeris (t0 + 0.004), within a few ulps.
            EXPECT_DOUBLE_EQ(e.o_c, e.time - (b.t0 + 0.004 + e.cycle * b.period));
            // A whole cycle is a primary and a half cycle a secondary.
            const double depth = e.cycle == std::floor(e.cycle) ? b.depth1 : b.depth2;
            // The measured depth must lie within 0.5 to 1.2 of the true one, for example 0.075 to
            // 0.18 for the secondary's 0.15.
            EXPECT_GT(e.depth, 0.5 * depth);
            EXPECT_LT(e.depth, 1.2 * depth);
            found.insert(e.cycle);
        }
        // Every wholly covered eclipse must be found.
        for (double E : WHOLE)
            EXPECT_TRUE(found.count(E)) << "seed " << seed << " cycle " << E << " missed";
        // No event may appear where the data hold no eclipse.
        for (double E : found)
            EXPECT_TRUE(WHOLE.count(E) || CUT_SHORT.count(E))
                << "seed " << seed << " cycle " << E << " is not in the data";
    }
}

// All four combinations of method and shape.
INSTANTIATE_TEST_SUITE_P(Methods, EveryEvent,
                         ::testing::Values(Case{timing::Method::kvw, Shape::partial},
                                           Case{timing::Method::kvw, Shape::total},
                                           Case{timing::Method::poly, Shape::partial},
                                           Case{timing::Method::poly, Shape::total}),
                         [](const auto &info) {
                             // Gives test names such as kvw_partial.
                             const Case &c = info.param;
                             return std::string(c.method == timing::Method::kvw ? "kvw" : "poly")
                                    + (c.shape == Shape::partial ? "_partial" : "_total");
                         });

/* One eclipse, many noise realisations: the spread of the measured times
 * against the mean error the method gives. */
struct Spread {
    double scatter, mean_sigma;
    int measured;
};

Spread spread(timing::Method m, Shape shape, double cadence, int realisations)
{
    Binary b;
    b.shape = shape;
    // A fixed seed keeps the offsets the same on every run.
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> offset(-0.005, 0.005);
    std::vector<double> err;
    double sigmas = 0.0;
    for (int r = 0; r < realisations; r++) {
        Binary shifted = b;
        // The shift of ±0.005 d keeps the 0.1 d eclipse well inside the 0.2 d window.
        shifted.t0 += offset(rng);       /* the eclipse anywhere near the window's middle */
        // Each realisation has its own noise seed, 100 + r.
        const Curve c = observe(shifted, {{b.t0 - 0.1, b.t0 + 0.1}}, cadence, NOISE, 100 + r);
        const timing::Measurement m1 = timing::measure(c.t.data(), c.y.data(), c.t.size(), m,
                                                       false);
        // Failed measurements are left out; the callers require that none failed.
        if (m1.problem)
            continue;
        // The error against the shifted primary at cycle 0, where when(0) = t0.
        err.push_back(m1.event.time - shifted.t0);
        sigmas += m1.event.sigma;
    }
    double mean = 0.0, var = 0.0;
    for (double e : err)
        mean += e / err.size();
    for (double e : err)
        var += (e - mean) * (e - mean) / (err.size() - 1);
    // Returns the scatter, the mean quoted sigma and how many windows were measured.
    return {std::sqrt(var), sigmas / err.size(), (int)err.size()};
}

TEST(KweeVanWoerden, ErrorIsWithinAFactorTwoOfTheScatterOverNoiseRealisations)
{
    // Four combinations of shape and cadence, 300 realisations each.
    for (Shape shape : {Shape::partial, Shape::total})
        for (double cadence : {0.001, 0.003}) {
            const Spread s = spread(timing::Method::kvw, shape, cadence, 300);
            EXPECT_EQ(s.measured, 300);
            EXPECT_GT(s.mean_sigma, 0.5 * s.scatter) << "cadence " << cadence;
            EXPECT_LT(s.mean_sigma, 2.0 * s.scatter) << "cadence " << cadence;
        }
}

TEST(SymmetricPolynomial, BootstrapErrorIsWithinAFactorTwoOfTheScatter)
{
    // Fewer realisations, 40, for the bootstrap method.
    const Spread s = spread(timing::Method::poly, Shape::partial, 0.002, 40);
    EXPECT_EQ(s.measured, 40);
    EXPECT_GT(s.mean_sigma, 0.5 * s.scatter);
    EXPECT_LT(s.mean_sigma, 2.0 * s.scatter);
}

TEST(Measure, MaximaOfTheNegatedCurveAreItsMinima)
{
    Binary b;
    const Curve c = campaign_curve(b, 4);
    std::vector<double> mag(c.y.size());
    // Magnitudes grow as flux falls, so in magnitudes the eclipses are maxima.
    for (std::size_t i = 0; i < mag.size(); i++)
        mag[i] = -2.5 * std::log10(c.y[i]);
    std::vector<double> neg(c.y.size());
    // Negation is exact, so the maxima of −y should reproduce the minima bit for bit.
    for (std::size_t i = 0; i < neg.size(); i++)
        neg[i] = -c.y[i];
    for (timing::Method m : {timing::Method::kvw, timing::Method::poly}) {
        timing::Search s = by_ephemeris(b, m);
        const timing::Found minima = timing::find_minima(c.t.data(), c.y.data(), c.t.size(), s);
        // Set after the minima search, and used for both the negated and the magnitude curves.
        s.maxima = true;
        const timing::Found maxima = timing::find_minima(c.t.data(), neg.data(), c.t.size(), s);
        const timing::Found in_mag = timing::find_minima(c.t.data(), mag.data(), c.t.size(), s);
        ASSERT_EQ(maxima.events.size(), minima.events.size());
        for (std::size_t k = 0; k < minima.events.size(); k++) {
            // Exact equality, because negation loses nothing.
            EXPECT_EQ(maxima.events[k].time, minima.events[k].time);
            EXPECT_EQ(maxima.events[k].sigma, minima.events[k].sigma);
            EXPECT_EQ(maxima.events[k].depth, minima.events[k].depth);
        }
        /* in magnitudes the same eclipses, times within their errors */
        ASSERT_EQ(in_mag.events.size(), minima.events.size());
        for (std::size_t k = 0; k < minima.events.size(); k++)
            EXPECT_LT(std::fabs(in_mag.events[k].time - minima.events[k].time),
                      minima.events[k].sigma);
    }
}

TEST(Measure, WindowsWithoutAMinimumSayWhy)
{
    Binary b;
    const double T = b.t0;
    struct Window {
        const char *name;
        Curve curve;
        const char *problem;
    };
    // Five samples: from T − 0.004 in steps of 0.0015 up to T + 0.002, the end being excluded.
    // Ingress ends 0.01 d before the minimum, egress starts 0.003 d after it, and noise lies past
    // the eclipse's half-width of 0.05 d, before the secondary at T + 0.357.
    std::vector<Window> cases = {
        {"five samples", observe(b, {{T - 0.004, T + 0.0035}}, CADENCE, NOISE, 1), "too few"},
        {"ingress only", observe(b, {{T - 0.1, T - 0.01}}, CADENCE, NOISE, 2), nullptr},
        {"egress only", observe(b, {{T + 0.003, T + 0.1}}, CADENCE, NOISE, 3), nullptr},
        {"noise only", observe(b, {{T + 0.1, T + 0.25}}, CADENCE, NOISE, 4), nullptr},
    };
    // A steady rise from 1.0 to 1.99, with no minimum inside.
    Curve ramp;
    for (int i = 0; i < 100; i++)
        ramp.t.push_back(T + i * CADENCE), ramp.y.push_back(1.0 + 0.01 * i);
    cases.push_back({"a ramp", ramp, nullptr});
    for (const Window &w : cases)
        for (timing::Method m : {timing::Method::kvw, timing::Method::poly}) {
            const timing::Measurement r =
                timing::measure(w.curve.t.data(), w.curve.y.data(), w.curve.t.size(), m, false);
            // Every window must report a problem; only the five-sample case checks its wording.
            ASSERT_NE(r.problem, nullptr) << w.name << " " << timing::method_name(m)
                                          << " gave " << r.event.time;
            if (w.problem) {
                EXPECT_NE(std::strstr(r.problem, w.problem), nullptr) << r.problem;
            }
        }
}

TEST(FindMinima, WithoutAnEphemerisFindsEveryEclipseInTheCurve)
{
    Binary b;
    const Curve c = campaign_curve(b, 5);
    timing::Search s;
    // Without an ephemeris, the window width alone splits the curve.
    s.window = 1.5 * b.width;
    const timing::Found f = timing::find_minima(c.t.data(), c.y.data(), c.t.size(), s);
    std::set<double> cycles;
    for (const timing::Event &e : f.events) {
        // The cycle is recovered by rounding to the nearest half period.
        const double E = std::round((e.time - b.t0) / b.period * 2.0) / 2.0;
        EXPECT_LT(std::fabs(e.time - b.when(E)), 3.0 * e.sigma) << e.time;
        // Without an ephemeris, cycle and O-C are NaN.
        EXPECT_TRUE(std::isnan(e.cycle) && std::isnan(e.o_c));
        // A failed insert means the same eclipse was reported twice.
        EXPECT_TRUE(cycles.insert(E).second) << "cycle " << E << " twice";
    }
    for (double E : WHOLE)
        EXPECT_TRUE(cycles.count(E)) << "cycle " << E << " missed";
    for (double E : cycles)
        EXPECT_TRUE(WHOLE.count(E) || CUT_SHORT.count(E)) << "cycle " << E;
}

TEST(FindMinima, WithNeitherTheWholeCurveIsOneWindowHoweverLong)
{
    Binary b;
    // A 50 d period leaves only the primary at cycle 0 in the 7 d run; the secondary falls at t0 +
    // 25.
    b.period = 50.0;              /* one eclipse in a long, dense run */
    // 7 d / 0.00035 d is about 20000 samples.
    const Curve c = observe(b, {{b.t0 - 3.0, b.t0 + 4.0}}, 0.00035, NOISE, 6);
    ASSERT_GT(c.t.size(), 19000u);
    for (timing::Method m : {timing::Method::kvw, timing::Method::poly}) {
        timing::Search s;
        s.method = m;
        const timing::Found f = timing::find_minima(c.t.data(), c.y.data(), c.t.size(), s);
        ASSERT_EQ(f.events.size(), 1u) << timing::method_name(m);
        EXPECT_LT(std::fabs(f.events[0].time - b.t0), 3.0 * f.events[0].sigma);
        // With this many samples, the error must drop below 1e-4 d.
        EXPECT_LT(f.events[0].sigma, 1e-4);
    }
}

TEST(FindMinima, RefusesAPeriodOrWindowThatIsNotPositive)
{
    const std::vector<double> t = {1, 2, 3}, y = {1, 0, 1};
    timing::Search s;
    s.use_ephemeris = true;
    // A zero period must be refused.
    s.ephemeris = {0.0, 0.0, 0.0};
    EXPECT_THROW(timing::find_minima(t.data(), y.data(), 3, s), timing::Error);
    // A tiny positive period must be refused too.
    s.ephemeris.period = 1e-9;    /* a billion windows */
    EXPECT_THROW(timing::find_minima(t.data(), y.data(), 3, s), timing::Error);
    s.use_ephemeris = false;
    // A negative window, without an ephemeris.
    s.window = -1.0;
    EXPECT_THROW(timing::find_minima(t.data(), y.data(), 3, s), timing::Error);
}

} // namespace
