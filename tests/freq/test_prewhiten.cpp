/*
 * Prewhitening and the multi-frequency fit on synthetic multi-site runs.
 */
#include "freq/freq.h"
#include "synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

/* A delta Scuti-like star, amplitudes in mmag, a close pair at 1.6/T. */
const std::vector<Mode> MODES = {
    {10.000, 10.0, 0.10}, {12.340, 6.0, 0.55}, {15.100, 4.0, 0.80},
    {15.210, 3.0, 0.25},  {21.700, 2.0, 0.95},
};
constexpr double SIGMA = 3.0;   /* white noise, mmag */
constexpr int NIGHTS = 15;
constexpr double CADENCE = 5.0 / 1440.0;

freq::Options campaign_options()
{
    freq::Options opt;
    opt.range.fmin = 0.0;
    opt.range.fmax = 30.0;
    opt.range.oversample = 10.0;
    return opt;
}

const freq::Term *nearest(const std::vector<freq::Term> &terms, double f)
{
    const freq::Term *best = nullptr;
    for (const auto &t : terms)
        if (!best || std::fabs(t.f - f) < std::fabs(best->f - f))
            best = &t;
    return best;
}

/* Phase difference folded into -0.5..0.5 cycles. */
double phase_diff(double a, double b)
{
    double d = a - b;
    return d - std::round(d);
}

TEST(Prewhiten, RecoversEveryModeOfAMultiSiteRunAndNothingElse)
{
    const auto times = multisite_times(2460000.3, NIGHTS, CADENCE);
    const Curve run = synthesise(times, MODES, 5.0, SIGMA, 20261217);
    const freq::Series s{run.t.data(), run.y.data(), run.t.size(), nullptr};

    const freq::Result res = freq::prewhiten(s, campaign_options());
    ASSERT_EQ(res.fit.terms.size(), MODES.size()) << res.stop;
    EXPECT_NE(res.stop.find("S/N"), std::string::npos) << res.stop;
    EXPECT_DOUBLE_EQ(res.box, 2.0);     /* Julian Dates: a 2 c/d box */

    const double N = res.fit.used;
    const double T = run.t.back() - run.t.front();
    for (const Mode &m : MODES) {
        SCOPED_TRACE(m.f);
        const freq::Term *t = nearest(res.fit.terms, m.f);
        ASSERT_NE(t, nullptr);
        EXPECT_LE(std::fabs(t->f - m.f), 3.0 * t->sigma_f);
        EXPECT_LE(std::fabs(t->amp - m.amp), 3.0 * t->sigma_amp);
        EXPECT_LE(std::fabs(phase_diff(t->phase, m.phase)), 3.0 * t->sigma_phase);
        EXPECT_GE(t->snr, 4.0);
        /* Montgomery & O'Donoghue (1999), sigma_f = sqrt(6) sigma / (pi A sqrt(N) T),
         * with sigma the residual scatter. */
        const double analytic = std::sqrt(6.0) * res.fit.rms / (M_PI * t->amp * std::sqrt(N) * T);
        EXPECT_GT(t->sigma_f, analytic / 2.0);
        EXPECT_LT(t->sigma_f, analytic * 2.0);
        /* and sigma_A = sqrt(2/N) sigma of the same paper */
        const double analytic_a = std::sqrt(2.0 / N) * res.fit.rms;
        EXPECT_GT(t->sigma_amp, analytic_a / 2.0);
        EXPECT_LT(t->sigma_amp, analytic_a * 2.0);
    }
    EXPECT_NEAR(res.fit.rms, SIGMA, 0.1 * SIGMA);
}

TEST(Prewhiten, StopsAtTheMaximumCountAndAtZero)
{
    const auto times = multisite_times(2460000.3, NIGHTS, CADENCE);
    const Curve run = synthesise(times, MODES, 5.0, SIGMA, 7);
    const freq::Series s{run.t.data(), run.y.data(), run.t.size(), nullptr};
    freq::Options opt = campaign_options();
    opt.max_terms = 2;
    const freq::Result two = freq::prewhiten(s, opt);
    ASSERT_EQ(two.fit.terms.size(), 2u);
    EXPECT_NEAR(two.fit.terms[0].f, 10.0, 0.01);    /* highest first */
    EXPECT_NEAR(two.fit.terms[1].f, 12.34, 0.01);
    EXPECT_NE(two.stop.find("maximum"), std::string::npos);

    opt.max_terms = 0;
    const freq::Result none = freq::prewhiten(s, opt);
    EXPECT_TRUE(none.fit.terms.empty());
    /* nothing fitted but the mean: the residuals are the data less their mean */
    double mean = 0.0;
    for (double v : run.y)
        mean += v;
    mean /= run.y.size();
    for (std::size_t i = 0; i < run.y.size(); i += 97)
        EXPECT_NEAR(none.fit.residuals[i], run.y[i] - mean, 1e-9);
}

/* The optimum: the residuals, computed here from the returned parameters,
 * are orthogonal to every column of the Jacobian, computed here too. */
TEST(Fit, ResidualsAreOrthogonalToEveryJacobianColumn)
{
    const auto times = multisite_times(2460000.3, 10, CADENCE);
    const Curve run = synthesise(times, MODES, 5.0, SIGMA, 99);
    std::vector<unsigned char> del(run.t.size(), 0);
    for (std::size_t i = 3; i < del.size(); i += 17)
        del[i] = 1;
    const freq::Series s{run.t.data(), run.y.data(), run.t.size(), del.data()};

    std::vector<freq::Term> start;
    for (const Mode &m : MODES) {
        freq::Term t;
        t.f = m.f + 0.002;      /* off the optimum, as a peak search leaves it */
        t.amp = m.amp * 0.9;
        t.phase = m.phase + 0.05;
        start.push_back(t);
    }
    const freq::Fit fit = freq::fit_terms(s, start);
    ASSERT_EQ(fit.terms.size(), MODES.size());

    const std::size_t P = 1 + 3 * fit.terms.size();
    std::vector<long double> dot(P, 0.0L), norm2(P, 0.0L);
    long double rr = 0.0L;
    for (std::size_t i = 0; i < run.t.size(); i++) {
        if (del[i])
            continue;
        const double t = run.t[i] - run.t[0];
        std::vector<double> col(P);
        double model = fit.zero;
        col[0] = 1.0;
        for (std::size_t j = 0; j < fit.terms.size(); j++) {
            const auto &m = fit.terms[j];
            const double a = 2.0 * M_PI * (m.f * t + m.phase);
            model += m.amp * std::sin(a);
            col[1 + 3 * j] = m.amp * std::cos(a) * 2.0 * M_PI * t;
            col[2 + 3 * j] = std::sin(a);
            col[3 + 3 * j] = m.amp * std::cos(a) * 2.0 * M_PI;
        }
        const double r = run.y[i] - model;
        EXPECT_NEAR(fit.residuals[i], r, 1e-9);
        rr += (long double)r * r;
        for (std::size_t c = 0; c < P; c++) {
            dot[c] += (long double)col[c] * r;
            norm2[c] += (long double)col[c] * col[c];
        }
    }
    for (std::size_t c = 0; c < P; c++)
        EXPECT_LT(std::fabs((double)(dot[c] / std::sqrt(norm2[c] * rr))), 1e-10) << "column " << c;
}

/* Inverse of a symmetric positive definite matrix, Gauss-Jordan in long
 * double. */
std::vector<std::vector<long double>> inverse(std::vector<std::vector<long double>> a)
{
    const std::size_t n = a.size();
    std::vector<std::vector<long double>> inv(n, std::vector<long double>(n, 0.0L));
    for (std::size_t i = 0; i < n; i++)
        inv[i][i] = 1.0L;
    for (std::size_t c = 0; c < n; c++) {
        const long double p = a[c][c];
        for (std::size_t k = 0; k < n; k++) {
            a[c][k] /= p;
            inv[c][k] /= p;
        }
        for (std::size_t r = 0; r < n; r++)
            if (r != c) {
                const long double q = a[r][c];
                for (std::size_t k = 0; k < n; k++) {
                    a[r][k] -= q * a[c][k];
                    inv[r][k] -= q * inv[c][k];
                }
            }
    }
    return inv;
}

/* The errors of a small fit, unweighted and weighted: the square roots of
 * the diagonal of (J^T W J)^-1 chi2, chi2 = sum w r^2 / (N - P), with J
 * the Jacobian in the parameters of the table (the phase of the first
 * sample), all computed here from the returned optimum; and the optimum
 * is one: J^T W r = 0. */
TEST(Fit, ErrorsAreTheScaledInverseOfTheNormalMatrix)
{
    const auto times = random_times(2460000.5, 6.0, 60, 11);
    std::vector<double> sigma(times.size());
    for (std::size_t i = 0; i < times.size(); i++)
        sigma[i] = 0.2 + 0.3 * std::fabs(std::sin(1.7 * i));
    Curve run = synthesise(times, {{3.1, 2.0, 0.2}, {5.7, 1.0, 0.6}}, 4.0, 0.0, 1);
    std::mt19937_64 rng(12);
    std::normal_distribution<double> noise(0.0, 1.0);
    for (std::size_t i = 0; i < run.y.size(); i++)
        run.y[i] += sigma[i] * noise(rng);
    const std::vector<freq::Term> start = {{3.101, 0, 1.8, 0, 0.25, 0, 0, 1},
                                           {5.699, 0, 1.1, 0, 0.55, 0, 0, 1}};
    for (bool weighted : {false, true}) {
        SCOPED_TRACE(weighted);
        const freq::Series s{run.t.data(), run.y.data(), run.t.size(), nullptr,
                             weighted ? sigma.data() : nullptr};
        const freq::Fit fit = freq::fit_terms(s, start);
        ASSERT_EQ(fit.terms.size(), 2u);
        const std::size_t P = 7, N = times.size();
        std::vector<std::vector<long double>> M(P, std::vector<long double>(P, 0.0L));
        std::vector<long double> g(P, 0.0L), gg(P, 0.0L);
        long double ssr = 0.0L, rr = 0.0L;
        for (std::size_t i = 0; i < N; i++) {
            const long double t = run.t[i] - run.t[0];
            const long double w = weighted ? 1.0L / ((long double)sigma[i] * sigma[i]) : 1.0L;
            std::vector<long double> col(P);
            long double model = fit.zero;
            col[0] = 1.0L;
            for (std::size_t j = 0; j < 2; j++) {
                const auto &m = fit.terms[j];
                const long double a = 2.0L * M_PI * (m.f * t + m.phase);
                model += m.amp * std::sin(a);
                col[1 + 3 * j] = m.amp * std::cos(a) * 2.0L * M_PI * t;
                col[2 + 3 * j] = std::sin(a);
                col[3 + 3 * j] = m.amp * std::cos(a) * 2.0L * M_PI;
            }
            const long double r = run.y[i] - model;
            ssr += w * r * r;
            rr += r * r;
            for (std::size_t a = 0; a < P; a++) {
                g[a] += w * col[a] * r;
                gg[a] += w * col[a] * col[a];
                for (std::size_t b = 0; b < P; b++)
                    M[a][b] += w * col[a] * col[b];
            }
        }
        for (std::size_t a = 0; a < P; a++)
            EXPECT_LT(std::fabs((double)(g[a] / std::sqrt(gg[a] * ssr))), 1e-10) << a;
        const long double chi2 = ssr / (N - P);
        const auto C = inverse(M);
        auto sd = [&](std::size_t k) { return (double)std::sqrt(C[k][k] * chi2); };
        EXPECT_NEAR(fit.chi2, (double)chi2, 1e-9 * (double)chi2);
        EXPECT_NEAR(fit.rms, (double)std::sqrt(rr / (N - P)), 1e-9 * fit.rms);
        EXPECT_NEAR(fit.sigma_zero, sd(0), 1e-6 * sd(0));
        for (std::size_t j = 0; j < 2; j++) {
            SCOPED_TRACE(j);
            const auto &m = fit.terms[j];
            EXPECT_NEAR(m.sigma_f, sd(1 + 3 * j), 1e-6 * sd(1 + 3 * j));
            EXPECT_NEAR(m.sigma_amp, sd(2 + 3 * j), 1e-6 * sd(2 + 3 * j));
            EXPECT_NEAR(m.sigma_phase, sd(3 + 3 * j), 1e-6 * sd(3 + 3 * j));
        }
    }
}

/* Integer weights k are k copies of a sample: the same optimum. */
TEST(Fit, WeightsCountAsCopiesOfTheSample)
{
    const auto times = random_times(2460000.5, 5.0, 80, 21);
    const Curve run = synthesise(times, {{4.2, 1.5, 0.3}}, 0.0, 0.5, 22);
    std::vector<double> sigma;
    Curve copies;
    for (std::size_t i = 0; i < times.size(); i++) {
        const int k = 1 + (int)(i % 3);
        sigma.push_back(1.0 / std::sqrt((double)k));
        for (int c = 0; c < k; c++) {
            copies.t.push_back(run.t[i]);
            copies.y.push_back(run.y[i]);
        }
    }
    const std::vector<freq::Term> start = {{4.21, 0, 1.4, 0, 0.3, 0, 0, 1}};
    const freq::Fit a = freq::fit_terms({run.t.data(), run.y.data(), run.t.size(), nullptr,
                                         sigma.data()}, start);
    const freq::Fit b = freq::fit_terms({copies.t.data(), copies.y.data(), copies.t.size()},
                                        start);
    EXPECT_NEAR(a.terms[0].f, b.terms[0].f, 1e-10);
    EXPECT_NEAR(a.terms[0].amp, b.terms[0].amp, 1e-10);
    EXPECT_NEAR(a.terms[0].phase, b.terms[0].phase, 1e-10);
    EXPECT_NEAR(a.zero, b.zero, 1e-10);
}

TEST(Fit, DeletedSamplesAreLeftOut)
{
    const auto times = multisite_times(2460000.3, 6, CADENCE);
    Curve run = synthesise(times, {MODES[0]}, 5.0, SIGMA, 3);
    Curve kept;
    std::vector<unsigned char> del(run.t.size(), 0);
    for (std::size_t i = 0; i < run.t.size(); i++) {
        if (i % 11 == 5 && i > 0) {
            del[i] = 1;
            run.y[i] = 1e6;     /* an outlier that would ruin the fit */
        } else {
            kept.t.push_back(run.t[i]);
            kept.y.push_back(run.y[i]);
        }
    }
    const std::vector<freq::Term> start = {{10.0, 0.0, 9.0, 0.0, 0.1, 0.0, 0.0}};
    const freq::Fit a = freq::fit_terms({run.t.data(), run.y.data(), run.t.size(), del.data()}, start);
    const freq::Fit b = freq::fit_terms({kept.t.data(), kept.y.data(), kept.t.size(), nullptr}, start);
    EXPECT_EQ(a.used, kept.t.size());
    EXPECT_NEAR(a.terms[0].f, b.terms[0].f, 1e-9);
    EXPECT_NEAR(a.terms[0].amp, b.terms[0].amp, 1e-9);
    EXPECT_NEAR(a.terms[0].phase, b.terms[0].phase, 1e-9);
    EXPECT_NEAR(a.terms[0].sigma_f, b.terms[0].sigma_f, 1e-12);
    /* the deleted sample's residual is still given: its value less the model */
    const auto &m = b.terms[0];
    EXPECT_NEAR(a.residuals[5],
                1e6 - b.zero - m.amp * std::sin(2 * M_PI * (m.f * (run.t[5] - run.t[0]) + m.phase)),
                1e-6);
}

/* Without noise the phase of A sin(2 pi (f t + phi)), t from the first
 * sample, comes back exactly, whatever the size of the times. */
TEST(Fit, PhaseRefersToTheFirstSample)
{
    struct Case { double t0, f, phase; };
    for (const Case c : {Case{0.0, 3.3, 0.0}, Case{2460000.7, 11.1, 0.37}, Case{1e5, 0.7, 0.99}}) {
        SCOPED_TRACE(c.t0);
        const auto times = multisite_times(c.t0, 4, CADENCE);
        const Curve run = synthesise(times, {{c.f, 2.5, c.phase}}, -1.0, 0.0, 1);
        const freq::Series s{run.t.data(), run.y.data(), run.t.size(), nullptr};
        freq::Term start = freq::linear_term(s, c.f + 0.003);
        const freq::Fit fit = freq::fit_terms(s, {start});
        EXPECT_NEAR(fit.terms[0].f, c.f, 1e-9);
        EXPECT_NEAR(fit.terms[0].amp, 2.5, 1e-9);
        EXPECT_NEAR(phase_diff(fit.terms[0].phase, c.phase), 0.0, 1e-9);
        EXPECT_NEAR(fit.zero, -1.0, 1e-9);
    }
}

TEST(Fit, RefusesWhatCannotBeFitted)
{
    const double t[] = {0.0, 0.1, 0.2, 0.3};
    const double y[] = {1.0, 2.0, 1.0, 2.0};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double ybad[] = {1.0, nan, 1.0, 2.0};
    const unsigned char all[] = {1, 1, 1, 1};
    const std::vector<freq::Term> one = {{2.5, 0.0, 0.5, 0.0, 0.0, 0.0, 0.0}};
    EXPECT_THROW(freq::fit_terms({t, y, 4, nullptr}, one), freq::Error);   /* 4 <= P */
    EXPECT_THROW(freq::fit_terms({t, ybad, 4, nullptr}, {}), freq::Error);
    EXPECT_THROW(freq::fit_terms({t, y, 4, all}, {}), freq::Error);
    EXPECT_THROW(freq::prewhiten({t, y, 1, nullptr}, freq::Options()), freq::Error);
    const double tsame[] = {1.0, 1.0, 1.0, 1.0};
    EXPECT_THROW(freq::prewhiten({tsame, y, 4, nullptr}, freq::Options()), freq::Error);
}

/* Combinations: sums, differences and harmonics of stronger lines within
 * 1.5/T, named by the table's numbers. */
TEST(Table, CombinationsOfStrongerLinesAreNamed)
{
    const double T = 10.0, res = 1.5 / T;
    struct Case { double f, amp; const char *name; };
    const Case cases[] = {
        {10.0, 10.0, ""},            /* f1 */
        {12.34, 6.0, ""},            /* f2 */
        {22.34 + 0.9 * res, 1.0, "f1+f2"},
        {2.34 - 0.9 * res, 1.0, "f2-f1"},
        {20.0 + 0.5 * res, 1.0, "2f1"},
        {30.0 + 0.3 * res, 1.0, "3f1"},
        {32.34 + 1.1 * res, 1.0, ""},   /* 2f1+f2: not a two-term combination */
        {22.34 + 1.1 * res, 1.0, ""},   /* beyond the resolution */
        {24.68, 20.0, ""},           /* 2f2, but stronger than f2 */
    };
    std::vector<freq::Term> terms;
    for (const Case &c : cases) {
        freq::Term t;
        t.f = c.f;
        t.amp = c.amp;
        terms.push_back(t);
    }
    for (std::size_t j = 0; j < terms.size(); j++)
        EXPECT_EQ(freq::combination(terms, j, T), cases[j].name) << j;
}

/* The stop: the default needs S/N >= 4 and a false-alarm probability of
 * at most 0.1 %; either limit alone can end the loop. */
TEST(Prewhiten, StopsAtEitherLimit)
{
    const auto times = multisite_times(2460000.3, NIGHTS, CADENCE);
    const Curve run = synthesise(times, MODES, 5.0, SIGMA, 20261217);
    const freq::Series s{run.t.data(), run.y.data(), run.t.size(), nullptr};
    freq::Options opt = campaign_options();
    opt.fap_stop = 1e-300;      /* only overwhelming lines */
    const freq::Result strict = freq::prewhiten(s, opt);
    EXPECT_LT(strict.fit.terms.size(), MODES.size());
    EXPECT_NE(strict.stop.find("false-alarm"), std::string::npos) << strict.stop;
    for (const auto &t : strict.fit.terms)
        EXPECT_LE(t.fap, 1e-300);
    opt.fap_stop = 1.0;         /* the plain S/N rule */
    opt.snr_stop = 40.0;
    const freq::Result loud = freq::prewhiten(s, opt);
    EXPECT_NE(loud.stop.find("S/N"), std::string::npos) << loud.stop;
    for (const auto &t : loud.fit.terms)
        EXPECT_GE(t.snr, 40.0);
}

/* A start (the frequencies of a session) is fitted afresh and the loop
 * goes on from it as from its own steps: the same table as the loop from
 * the data, the start counted in the maximum and kept whatever the
 * limits, the new steps held to them. */
TEST(Prewhiten, GoesOnFromAStartToTheSameTable)
{
    const auto times = multisite_times(2460000.3, NIGHTS, CADENCE);
    const Curve run = synthesise(times, MODES, 5.0, SIGMA, 20261217);
    const freq::Series s{run.t.data(), run.y.data(), run.t.size(), nullptr};
    freq::Options opt = campaign_options();
    opt.max_terms = 3;
    const freq::Result whole = freq::prewhiten(s, opt);
    ASSERT_EQ(whole.fit.terms.size(), 3u);
    opt.max_terms = 2;
    std::vector<freq::Term> start = freq::prewhiten(s, opt).fit.terms;
    for (freq::Term &t : start)     /* rounded, as a file may hold them */
        t.f = std::round(t.f * 1e4) / 1e4, t.amp = std::round(t.amp), t.phase = 0.5;

    opt.max_terms = 3;
    const freq::Result on = freq::prewhiten(s, opt, start);
    ASSERT_EQ(on.fit.terms.size(), 3u);
    for (std::size_t k = 0; k < 3; k++) {
        const freq::Term &a = whole.fit.terms[k], &b = on.fit.terms[k];
        /* the same least-squares minimum, reached from two starts */
        EXPECT_NEAR(b.f, a.f, 1e-9 * a.f) << k;
        EXPECT_NEAR(b.amp, a.amp, 1e-9 * a.amp) << k;
        EXPECT_NEAR(phase_diff(b.phase, a.phase), 0.0, 1e-9) << k;
        EXPECT_NEAR(b.snr, a.snr, 1e-6 * a.snr) << k;
        EXPECT_NEAR(b.fap, a.fap, 1e-6 * a.fap + 1e-300) << k;
    }
    EXPECT_EQ(on.stop, "maximum of 3 frequencies");

    opt.snr_stop = 1e6;         /* no new line reaches it; the start stays */
    const freq::Result kept = freq::prewhiten(s, opt, start);
    EXPECT_EQ(kept.fit.terms.size(), 2u);
    EXPECT_NE(kept.stop.find("S/N"), std::string::npos) << kept.stop;
    opt.snr_stop = 4.0;
    opt.fap_stop = 1e-300;
    const freq::Result strict = freq::prewhiten(s, opt, start);
    EXPECT_EQ(strict.fit.terms.size(), 2u);
    EXPECT_NE(strict.stop.find("false-alarm"), std::string::npos) << strict.stop;
    opt.max_terms = 1;          /* a start beyond the maximum is kept whole */
    EXPECT_EQ(freq::prewhiten(s, opt, start).fit.terms.size(), 2u);
}

/* The runs of one site: five nights of six hours, one mode of 8-25 c/d
 * with an amplitude of 2.5 times the noise per sample.  On the default
 * grid and stop, every run gives that mode, not a 1 c/d alias, and
 * nothing else. */
TEST(Prewhiten, SingleSiteRunsGiveTheRightAliasAndNothingElse)
{
    const unsigned seeds[40] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                                29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
    const auto times = single_site_times(2460000.6, 5, 6.0, 3.0 / 1440.0);
    const double T = times.back() - times.front();
    std::string report;
    int wrong = 0, spurious = 0;
    for (unsigned seed : seeds) {
        std::mt19937_64 rng(seed);
        const double f = std::uniform_real_distribution<double>(8.0, 25.0)(rng);
        const double phase = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
        const Curve run = synthesise(times, {{f, 2.5, phase}}, 10.0, 1.0, 1000 + seed);
        const freq::Result res =
            freq::prewhiten({run.t.data(), run.y.data(), run.t.size()}, freq::Options());
        char line[200];
        std::snprintf(line, sizeof line, "seed %2u  f %8.4f  found %zu:", seed, f,
                      res.fit.terms.size());
        report += line;
        for (const auto &t : res.fit.terms) {
            std::snprintf(line, sizeof line, " %.4f (S/N %.1f, FAP %.2g)", t.f, t.snr, t.fap);
            report += line;
        }
        report += "\n";
        wrong += res.fit.terms.empty() || std::fabs(res.fit.terms[0].f - f) > 0.5 / T;
        spurious += res.fit.terms.size() > 1;
    }
    EXPECT_EQ(wrong, 0) << report;
    EXPECT_EQ(spurious, 0) << report;
}

/* Pure noise, a few hundred runs of 200 uneven samples: the fraction of
 * runs whose strongest peak has a false-alarm probability of at most p is
 * p, within the binomial scatter (3 sigma). */
TEST(Significance, FalseAlarmProbabilityOfPureNoiseIsCalibrated)
{
    constexpr int RUNS = 500;
    int below1 = 0, below10 = 0;
    freq::Options opt;
    opt.max_terms = 1;
    opt.snr_stop = 0.0;
    opt.fap_stop = 1.0;
    for (int run = 0; run < RUNS; run++) {
        const auto t = random_times(2460000.5, 10.0, 200, 7000 + run);
        const Curve c = synthesise(t, {}, 0.0, 1.0, 9000 + run);
        const freq::Result res = freq::prewhiten({c.t.data(), c.y.data(), c.t.size()}, opt);
        ASSERT_EQ(res.fit.terms.size(), 1u) << res.stop;
        below1 += res.fit.terms[0].fap <= 0.01;
        below10 += res.fit.terms[0].fap <= 0.1;
    }
    EXPECT_GE(below1, 1);       /* 5 +- 2.2 */
    EXPECT_LE(below1, 12);
    EXPECT_GE(below10, 30);     /* 50 +- 6.7 */
    EXPECT_LE(below10, 70);
}

} // namespace
