/*
 * Cycle numbers, O-C and the weighted ephemeris fit.
 */
#include "eclipses.h"
#include "timing/timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

/* The multiple of step nearest the time, by trying every one in range. */
double nearest_cycle(const timing::Ephemeris &e, double time, double step)
{
    // The strict comparison keeps the first, lowest cycle on a tie, and the infinite start lets
    // the first candidate always win.
    double best = 0.0, least = INFINITY;
    // Every multiple of step in [-3000, 3000] is tried; halves and whole numbers add up exactly in
    // double, so E takes exact values. The test's times lie within 900 days of t0, and 900 / 0.37
    // ≈ 2432 cycles, so the nearest cycle stays inside the range.
    for (double E = -3000.0; E <= 3000.0; E += step) {
        // The same quadratic ephemeris as Binary::when, t0 + P E + q E².
        const double d = std::fabs(time - (e.t0 + e.period * E + e.q * E * E));
        if (d < least)
            least = d, best = E;
    }
    return best;
}

TEST(OMinusC, CyclesAreTheNearestPredictedTimes)
{
    struct Case {
        timing::Ephemeris e;
        double step;
    };
    // A step of 1.0 allows only whole cycles and 0.5 allows half cycles (secondaries) too; the
    // nonzero q cases exercise the quadratic term with both signs.
    const Case cases[] = {
        {{2450000.5, 1.2345678, 0.0}, 1.0},
        {{2450000.5, 1.2345678, 0.0}, 0.5},
        {{2450000.5, 0.37, 4e-8}, 1.0},     /* period growing: 0.1 d over 2500 cycles */
        {{2450000.5, 0.37, -3e-8}, 0.5},
    };
    // A fixed seed makes the 200 times of each case the same on every run.
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> span(-900.0, 900.0);
    for (const Case &c : cases) {
        std::vector<double> time(200), cycle(200), o_c(200);
        for (double &t : time)
            t = c.e.t0 + span(rng);
        // cycle and o_c are output arrays as long as time, one entry per time.
        timing::o_minus_c(c.e, time.data(), time.size(), c.step, cycle.data(), o_c.data());
        for (std::size_t i = 0; i < time.size(); i++) {
            const double E = nearest_cycle(c.e, time[i], c.step);
            // Cycles are whole or half numbers, which are exact in double, so exact equality is
            // required; a wrong cycle stops the case, because the O-C check after it would then
            // compare against the wrong prediction.
            ASSERT_EQ(cycle[i], E) << "time " << time[i];
            EXPECT_NEAR(o_c[i], time[i] - (c.e.t0 + c.e.period * E + c.e.q * E * E), 1e-9);
            // Exact equality pins predicted to the grouping t0 + E (P + E q), the one Binary::when
            // uses, not merely to a nearby value.
            EXPECT_EQ(timing::predicted(c.e, E), c.e.t0 + E * (c.e.period + E * c.e.q));
        }
    }
    // A negative period must be refused with timing::Error rather than given a cycle.
    EXPECT_THROW(timing::cycle_of({0.0, -1.0, 0.0}, 1.0, 1.0), timing::Error);
}

/* Sums of the weighted linear fit, written out (Bevington & Robinson,
 * Data Reduction and Error Analysis, 3rd ed., eqs. 6.12 and 6.21). */
struct Linear {
    // The intercept, the slope, their variances from the normal equations, and chi² of the
    // residuals.
    double t0, p, var_t0, var_p, chi2;
};
Linear linear_by_sums(const std::vector<double> &E, const std::vector<double> &T,
                      const std::vector<double> &s)
{
    double S = 0, Sx = 0, Sy = 0, Sxx = 0, Sxy = 0;
    for (std::size_t i = 0; i < E.size(); i++) {
        const double w = 1.0 / (s[i] * s[i]);
        // Times are taken relative to T[0] so the sums stay small; squaring times near 2458000
        // would lose digits. T[0] is added back to the intercept below.
        const double y = T[i] - T[0];
        S += w, Sx += w * E[i], Sy += w * y, Sxx += w * E[i] * E[i], Sxy += w * E[i] * y;
    }
    // The determinant of the normal equations; it is zero when every E is equal, the case the
    // refusal test feeds to fit_ephemeris.
    const double D = S * Sxx - Sx * Sx;
    // Intercept (Sxx Sy − Sx Sxy)/D and slope (S Sxy − Sx Sy)/D; the variances Sxx/D and S/D are
    // the diagonal of the inverted normal matrix. chi² is filled in next.
    Linear l{(Sxx * Sy - Sx * Sxy) / D + T[0], (S * Sxy - Sx * Sy) / D, Sxx / D, S / D, 0.0};
    for (std::size_t i = 0; i < E.size(); i++)
        l.chi2 += std::pow((T[i] - l.t0 - l.p * E[i]) / s[i], 2);
    return l;
}

TEST(FitEphemeris, LinearFitIsTheWeightedLeastSquaresOfTheSums)
{
    // Seven points, one of them a half cycle, with errors spanning a factor of eight; the linear
    // fit has 5 degrees of freedom.
    const std::vector<double> E = {-120, -3, 0, 57, 58.5, 400, 1211};
    const std::vector<double> sig = {3e-4, 1e-4, 2e-4, 5e-5, 4e-4, 1e-4, 2e-4};
    const double T0 = 2458000.12345, P = 0.83456789;
    // With spread 0.3 chi² is expected well below 5, so the errors keep their formal size; with
    // 3.0 it is expected near 9 × 5, so they are inflated.
    for (double spread : {0.3, 3.0}) {   /* scatter below and above the errors */
        // Reseeding inside the loop gives both spreads the same draws, only scaled.
        std::mt19937_64 rng(8);
        std::normal_distribution<double> noise(0.0, 1.0);
        std::vector<double> T;
        for (std::size_t i = 0; i < E.size(); i++)
            T.push_back(T0 + P * E[i] + spread * sig[i] * noise(rng));
        const timing::EphemerisFit f =
            timing::fit_ephemeris(E.data(), T.data(), sig.data(), E.size(), false);
        const Linear l = linear_by_sums(E, T, sig);
        // The fit is expected to scale the variances by the reduced chi² only when it exceeds 1:
        // for example, chi² = 45 over 5 degrees of freedom gives scale 9, which triples the
        // sigmas.
        const double scale = std::max(1.0, l.chi2 / (E.size() - 2));
        EXPECT_NEAR(f.ephemeris.t0, l.t0, 1e-9);
        EXPECT_NEAR(f.ephemeris.period, l.p, 1e-13);
        EXPECT_EQ(f.ephemeris.q, 0.0);
        EXPECT_NEAR(f.chi2, l.chi2, 1e-9 * l.chi2);
        EXPECT_NEAR(f.sigma_t0, std::sqrt(l.var_t0 * scale), 1e-9 * f.sigma_t0);
        EXPECT_NEAR(f.sigma_period, std::sqrt(l.var_p * scale), 1e-9 * f.sigma_period);
        EXPECT_EQ(f.n, E.size());
        EXPECT_FALSE(f.quadratic);
    }
}

TEST(FitEphemeris, RecoversALinearAndAQuadraticEphemerisWithinTheirErrors)
{
    // q = 3.2e-9 adds 3.2e-9 × 1500² = 0.0072 d at the farthest cycle, well above errors of 5e-5
    // to 4e-4 d.
    const timing::Ephemeris truth{2455500.4321, 2.3456789, 3.2e-9};
    for (bool quadratic : {false, true}) {
        for (unsigned seed = 1; seed <= 5; seed++) {
            std::mt19937_64 rng(seed);
            std::normal_distribution<double> noise(0.0, 1.0);
            std::uniform_real_distribution<double> cycles(-800.0, 1500.0), errors(5e-5, 4e-4);
            std::vector<double> E, T, s;
            for (int i = 0; i < 60; i++) {
                // Cycles are rounded to whole numbers, so two points may share a cycle.
                E.push_back(std::round(cycles(rng)));
                s.push_back(errors(rng));
                // Without the quadratic flag the data carry no q term, so a linear fit describes
                // them exactly.
                T.push_back(truth.t0 + truth.period * E.back() +
                            (quadratic ? truth.q : 0.0) * E.back() * E.back() +
                            s.back() * noise(rng));
            }
            const timing::EphemerisFit f =
                timing::fit_ephemeris(E.data(), T.data(), s.data(), E.size(), quadratic);
            EXPECT_LT(std::fabs(f.ephemeris.t0 - truth.t0), 3.0 * f.sigma_t0);
            EXPECT_LT(std::fabs(f.ephemeris.period - truth.period), 3.0 * f.sigma_period);
            if (quadratic) {
                EXPECT_LT(std::fabs(f.ephemeris.q - truth.q), 3.0 * f.sigma_q);
            }
            // For 60 points chi² is expected near the 57 or 58 degrees of freedom; 120 is a loose
            // bound.
            EXPECT_LT(f.chi2, 2.0 * E.size());
        }
    }
}

TEST(FitEphemeris, ExactTimesGiveTheEphemerisToRounding)
{
    const timing::Ephemeris truth{2455500.4321, 2.3456789, -1.5e-9};
    std::vector<double> E, T, s;
    // Seven exact times fix three parameters, so only rounding error is left.
    for (double k : {-500.0, -200.0, 0.0, 10.0, 300.0, 1000.0, 1001.0}) {
        E.push_back(k);
        T.push_back(timing::predicted(truth, k));
        s.push_back(1e-4);
    }
    const timing::EphemerisFit f =
        timing::fit_ephemeris(E.data(), T.data(), s.data(), E.size(), true);
    EXPECT_NEAR(f.ephemeris.t0, truth.t0, 2e-9);
    EXPECT_NEAR(f.ephemeris.period, truth.period, 1e-11);
    EXPECT_NEAR(f.ephemeris.q, truth.q, 1e-14);
}

TEST(FitEphemeris, RefusesWhatDoesNotDetermineAFit)
{
    // Two of the three cycles are equal (2), so these points hold only two distinct cycles.
    const std::vector<double> E = {1, 2, 2}, T = {10, 11, 11}, s = {1e-3, 1e-3, 1e-3};
    const std::vector<double> same = {5, 5, 5}, zero = {1e-3, 0.0, 1e-3};
    // A single point cannot fix a line.
    EXPECT_THROW(timing::fit_ephemeris(E.data(), T.data(), s.data(), 1, false), timing::Error);
    // Two points cannot fix three quadratic terms.
    EXPECT_THROW(timing::fit_ephemeris(E.data(), T.data(), s.data(), 2, true), timing::Error);
    // All cycles equal makes the determinant zero.
    EXPECT_THROW(timing::fit_ephemeris(same.data(), T.data(), s.data(), 3, false), timing::Error);
    // Three points but only two distinct cycles leave the quadratic undetermined.
    EXPECT_THROW(timing::fit_ephemeris(E.data(), T.data(), s.data(), 3, true), timing::Error);
    // A zero sigma would give an infinite weight.
    EXPECT_THROW(timing::fit_ephemeris(E.data(), T.data(), zero.data(), 3, false), timing::Error);
    // Two distinct cycles are enough for the linear fit.
    EXPECT_NO_THROW(timing::fit_ephemeris(E.data(), T.data(), s.data(), 3, false));
}

TEST(FitEphemeris, MeasuredMinimaGiveBackTheEphemeris)
{
    Binary b;
    for (unsigned seed : {1u, 2u, 3u}) {
        const Curve c = observe(b, campaign(), 0.0015, 0.004, seed);
        timing::Search s;
        s.use_ephemeris = true;
        // The starting ephemeris is off by 0.003 d in t0 and 2e-4 d in period, which is about
        // 0.004 d over the campaign's 19 cycles; the fit must still land on the truth.
        s.ephemeris = {b.t0 - 0.003, b.period + 2e-4, 0.0};
        s.secondary = true;
        const timing::Found found = timing::find_minima(c.t.data(), c.y.data(), c.t.size(), s);
        // At least seven events are needed for a meaningful two-parameter fit.
        ASSERT_GE(found.events.size(), 7u);
        std::vector<double> E, T, sig;
        for (const timing::Event &e : found.events)
            E.push_back(e.cycle), T.push_back(e.time), sig.push_back(e.sigma);
        const timing::EphemerisFit f =
            timing::fit_ephemeris(E.data(), T.data(), sig.data(), E.size(), false);
        EXPECT_LT(std::fabs(f.ephemeris.t0 - b.t0), 3.0 * f.sigma_t0) << "seed " << seed;
        EXPECT_LT(std::fabs(f.ephemeris.period - b.period), 3.0 * f.sigma_period);
        // The period must come out to better than 2e-5 d.
        EXPECT_LT(f.sigma_period, 2e-5);
    }
}

} // namespace
