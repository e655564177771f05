/*
 * Prewhitening and the multi-frequency fit on synthetic multi-site runs.
 */
#include "freq/freq.h"
#include "synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
        EXPECT_LT(std::fabs((double)(dot[c] / std::sqrt(norm2[c] * rr))), 1e-8) << "column " << c;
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

} // namespace
