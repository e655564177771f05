/*
 * Grids, amplitude spectra, the spectral window, the peak, the noise and
 * folding, against literal sums and formulas.
 */
#include "freq/freq.h"
#include "synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

constexpr double TWOPI_10 = 6.283185307;   /* the spectra's constant */

/* 2 |sum w (y - ybar) e^{i 2pi f t}| / sum w over the kept samples,
 * literally, ybar the weighted mean (remove_mean) or 0. */
double literal_amp(const std::vector<double> &t, const std::vector<double> &y,
                   const std::vector<unsigned char> &del, double f, bool remove_mean,
                   const std::vector<double> &w = {})
{
    long double sum = 0.0L, sum_w = 0.0L;
    for (std::size_t i = 0; i < t.size(); i++)
        if (!del[i]) {
            const long double wi = w.empty() ? 1.0L : w[i];
            sum += wi * y[i];
            sum_w += wi;
        }
    const long double mean = remove_mean ? sum / sum_w : 0.0L;
    std::complex<long double> z = 0.0L;
    for (std::size_t i = 0; i < t.size(); i++)
        if (!del[i]) {
            const long double a = (long double)TWOPI_10 * f * (t[i] - t[0]);
            const long double wi = w.empty() ? 1.0L : w[i];
            z += wi * (y[i] - mean) * std::complex<long double>(std::cos(a), std::sin(a));
        }
    return (double)(2.0L * std::abs(z) / sum_w);
}

TEST(Grid, DefaultsAndRangesStepByOneOverOversampleT)
{
    const double T = 3.7;
    const spectrum::Grid g = freq::make_grid({}, 5, T);
    const std::vector<double> f = spectrum::frequencies(g);
    ASSERT_EQ(f.size(), 5u);
    double acc = (1.0 / T) * 0.5;
    const double step = acc;
    for (double fk : f) {
        EXPECT_EQ(fk, acc);     /* the viewer's grid: repeated addition, to the bit */
        acc += step;
    }

    /* fmin fmax oversample; ten points per 1/T when the oversampling is
     * not given; the search grid of nothing given: the viewer's range at
     * ten points per 1/T */
    struct Case { freq::Range r; bool search; double f0, df; std::size_t nf; };
    const Case cases[] = {
        {{1.0, 2.0, 10.0}, false, 1.0, 1.0 / 37.0, 38},    /* 2.0 reached by 37 steps */
        {{0.0, 1.0, 4.0}, false, 1.0 / 14.8, 1.0 / 14.8, 14},
        {{0.5, 0.0, 0.0}, false, 0.5, 1.0 / 37.0, 1 + (std::size_t)((10.0 / 7.4 - 0.5) * 37.0)},
        {{0.0, 2.0, 0.0}, false, 1.0 / 37.0, 1.0 / 37.0, 74},
        {{0.0, 2.0, 0.0}, true, 1.0 / 37.0, 1.0 / 37.0, 74},
        {{}, true, 0.5 / 3.7, 1.0 / 37.0, 46},             /* 1/(2T) .. 10/(2T) */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nf);
        const spectrum::Grid h = c.search ? freq::search_grid(c.r, 10, T)
                                          : freq::make_grid(c.r, 10, T);
        EXPECT_FALSE(h.accumulated);
        EXPECT_NEAR(h.f0, c.f0, 1e-15);
        EXPECT_NEAR(h.df, c.df, 1e-15);
        EXPECT_EQ(h.nf, c.nf);
    }
    EXPECT_THROW(freq::make_grid({3.0, 2.0, 0.0}, 10, T), freq::Error);
    EXPECT_THROW(freq::make_grid({-1.0, 2.0, 0.0}, 10, T), freq::Error);
    EXPECT_THROW(freq::make_grid({0.0, 2.0, -3.0}, 10, T), freq::Error);
    /* a grid no memory holds: refused before anything is allocated */
    EXPECT_THROW(freq::make_grid({0.0, 1e15, 10.0}, 10, T), freq::GridTooLarge);
}

TEST(Spectra, AmplitudeAndWindowAreTheLiteralSumsOverKeptSamples)
{
    const auto t = multisite_times(2460000.3, 3, 11.0 / 1440.0);
    const Curve run = synthesise(t, {{7.0, 3.0, 0.2}, {13.5, 1.0, 0.6}}, 100.0, 0.5, 5);
    std::vector<unsigned char> del(t.size(), 0);
    for (std::size_t i = 2; i < del.size(); i += 7)
        del[i] = 1;
    /* errors of 0.25 to 1: weights 1 to 16 */
    std::vector<double> sigma(t.size()), w(t.size());
    for (std::size_t i = 0; i < t.size(); i++) {
        sigma[i] = 0.25 + 0.75 * std::fabs(std::sin(0.7 * i));
        w[i] = 1.0 / (sigma[i] * sigma[i]);
    }
    spectrum::Grid g;
    g.f0 = 0.0;
    g.df = 0.37;
    g.nf = 60;
    for (bool weighted : {false, true}) {
        SCOPED_TRACE(weighted);
        const freq::Series s{run.t.data(), run.y.data(), run.t.size(), del.data(),
                             weighted ? sigma.data() : nullptr};
        const std::vector<double> &wt = weighted ? w : std::vector<double>();
        const auto amp = freq::amplitude_spectrum(s, g);
        const auto win = freq::spectral_window(s, g);
        for (std::size_t k = 0; k < g.nf; k++) {
            const double f = g.f0 + k * g.df;
            EXPECT_NEAR(amp[k], literal_amp(run.t, run.y, del, f, true, wt), 1e-12) << f;
            /* the window: a unit constant, summed as is */
            EXPECT_NEAR(win[k], 0.5 * literal_amp(run.t, std::vector<double>(t.size(), 1.0), del,
                                                  f, false, wt), 1e-13) << f;
        }
        EXPECT_NEAR(win[0], 1.0, 1e-13);
    }
}

/* A noiseless sinusoid on uneven times: the refined peak is the true
 * frequency, far inside a step of the grid searched, whatever the grid. */
TEST(Spectra, PeakIsTheTrueFrequencyToAMillionthOfAStep)
{
    struct Case { double t0, span, f, amp, phase, oversample; unsigned seed; };
    const Case cases[] = {
        {0.0, 8.0, 9.8765, 2.0, 0.3, 10.0, 1},
        {2460000.3, 4.0, 23.456, 0.01, 0.9, 10.0, 2},      /* Julian Dates */
        {1e5, 86400.0, 1.234e-3, 50.0, 0.05, 3.0, 3},      /* seconds, a coarse grid */
        {0.0, 30.0, 0.7, 1.0, 0.5, 20.0, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.f);
        const auto t = random_times(c.t0, c.span, 300, c.seed);
        const Curve run = synthesise(t, {{c.f, c.amp, c.phase}}, 7.0, 0.0, 1);
        const freq::Series s{run.t.data(), run.y.data(), run.t.size()};
        const double T = t.back() - t.front();
        const spectrum::Grid g = freq::make_grid({0.0, 2.0 * c.f, c.oversample}, t.size(), T);
        const freq::Term top = freq::highest_peak(s, g, freq::amplitude_spectrum(s, g));
        EXPECT_NEAR(top.f, c.f, 1e-6 * g.df);
        EXPECT_NEAR(top.amp, c.amp, 1e-9 * c.amp);
    }
}

/* With noise, the peak is the top of the least-squares spectrum of one
 * frequency (with a constant), computed here: no step of a hundredth of
 * the frequency's error (Montgomery & O'Donoghue 1999) explains more. */
TEST(Spectra, PeakOfNoisyDataIsTheLeastSquaresTop)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        const auto t = random_times(0.0, 8.0, 300, seed);
        const Curve run = synthesise(t, {{9.8765, 1.0, 0.3}}, 7.0, 1.0, seed + 10);
        const freq::Series s{run.t.data(), run.y.data(), run.t.size()};
        const double T = t.back() - t.front();
        const spectrum::Grid g = freq::make_grid({0.0, 20.0, 10.0}, t.size(), T);
        const double f = freq::highest_peak(s, g, freq::amplitude_spectrum(s, g)).f;
        /* sum of squares explained by c + a sin + b cos at nu, beyond c */
        auto explained = [&](long double nu) {
            long double m[3][3] = {}, v[3] = {};
            for (std::size_t i = 0; i < t.size(); i++) {
                const long double a = 2.0L * M_PI * nu * (t[i] - t[0]);
                const long double row[3] = {1.0L, std::sin(a), std::cos(a)};
                for (int p = 0; p < 3; p++) {
                    v[p] += row[p] * run.y[i];
                    for (int q = 0; q < 3; q++)
                        m[p][q] += row[p] * row[q];
                }
            }
            /* v^T m^-1 v - v0^2 / m00, by cofactors */
            const long double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                                    m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                                    m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
            long double inv[3][3];
            for (int p = 0; p < 3; p++)
                for (int q = 0; q < 3; q++) {
                    const int p1 = (q + 1) % 3, p2 = (q + 2) % 3, q1 = (p + 1) % 3,
                              q2 = (p + 2) % 3;
                    inv[p][q] = (m[p1][q1] * m[p2][q2] - m[p1][q2] * m[p2][q1]) / det;
                }
            long double e = -v[0] * v[0] / m[0][0];
            for (int p = 0; p < 3; p++)
                for (int q = 0; q < 3; q++)
                    e += v[p] * inv[p][q] * v[q];
            return e;
        };
        const double sigma_f = std::sqrt(6.0) / (M_PI * 1.0 * std::sqrt(300.0) * T);
        const double h = 0.01 * sigma_f;
        EXPECT_NEAR(f, 9.8765, 4.0 * sigma_f);
        EXPECT_GE(explained(f), explained(f + h));
        EXPECT_GE(explained(f), explained(f - h));
    }
}

/* The noise of a box: the plain mean; with the lines' windows, the mean
 * away from them. */
TEST(Spectra, NoiseIsTheMeanOverTheBoxAwayFromTheLines)
{
    spectrum::Grid g;
    g.f0 = 1.0;
    g.df = 0.5;
    g.nf = 9;        /* 1.0 .. 5.0 */
    const std::vector<double> amps = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_DOUBLE_EQ(freq::noise_at(g, amps, 3.0, 2.0), (3 + 4 + 5 + 6 + 7) / 5.0);
    EXPECT_DOUBLE_EQ(freq::noise_at(g, amps, 1.2, 1.0), (1 + 2) / 2.0);   /* cut by the edge */
    EXPECT_DOUBLE_EQ(freq::noise_at(g, amps, 3.2, 0.1), 5.0);   /* no point inside: nearest */
    std::vector<freq::Term> terms(1);
    terms[0].f = 3.0;
    terms[0].amp = 20.0;
    freq::set_snr(terms, g, amps, 2.0);
    EXPECT_DOUBLE_EQ(terms[0].snr, 4.0);

    /* windows reaching hypot(W, W1) = 1, 0.5, 0.15, 0.3, 0.05... at
     * offsets 0, 0.5, 1, 1.5...: a line at 3.0 leaves out 2.5, 3.0, 3.5 of
     * the box 2..4, a line at 4.7 also 4.0 (offset 0.7 ~ 0.5: 0.5) */
    const freq::Windows win = {{1.0, 0.3, 0.09, 0.3, 0.05, 0, 0, 0, 0},
                               {0.0, 0.4, 0.12, 0.0, 0.0, 0, 0, 0, 0}};
    EXPECT_DOUBLE_EQ(freq::noise_at(g, amps, 3.0, 2.0, win, terms), (3 + 7) / 2.0);
    terms.push_back(terms[0]);
    terms[1].f = 4.7;
    /* one point of five is clear: a quarter of the box, enough */
    EXPECT_DOUBLE_EQ(freq::noise_at(g, amps, 3.0, 2.0, win, terms), 3.0);
    /* everything touched: the quarter least touched, here 4.0 of lines
     * at 2.0 and 3.0 */
    const freq::Windows wide = {{0.9, 0.8, 0.7, 0.6, 0.5, 0.5, 0.5, 0.5, 0.5},
                                std::vector<double>(9, 0.0)};
    terms[1].f = 2.0;
    EXPECT_DOUBLE_EQ(freq::noise_at(g, amps, 3.0, 2.0, wide, terms), 7.0);

    /* default box: 2 c/d for Julian Dates, a twentieth of the range otherwise */
    const double jd[] = {2459000.5, 2459001.5}, sec[] = {0.0, 3600.0}, y[] = {0, 0};
    EXPECT_DOUBLE_EQ(freq::box_width({jd, y, 2, nullptr}, g), 2.0);
    EXPECT_DOUBLE_EQ(freq::box_width({sec, y, 2, nullptr}, g), 4.0 / 20.0);
}

/* On single-site data the fit of a line also takes out the noise on its
 * window pattern.  White noise of scatter s has the mean amplitude
 * sqrt(pi/N) s in the spectrum (Rayleigh distributed amplitudes); the
 * noise of the box, away from the windows, is that, while the plain mean
 * of the box reads low. */
TEST(Spectra, NoiseOfALineIsNotLoweredByItsFit)
{
    const auto times = single_site_times(2460000.6, 5, 6.0, 3.0 / 1440.0);
    double honest = 0.0, plain = 0.0;
    constexpr int RUNS = 40;
    for (int run = 0; run < RUNS; run++) {
        const Curve c =
            synthesise(times, {{12.3 + 0.37 * (run % 40), 3.0, 0.1}}, 0.0, 1.0, 50 + run);
        const freq::Series s{c.t.data(), c.y.data(), c.t.size()};
        freq::Options opt;
        opt.max_terms = 1;
        const freq::Result res = freq::prewhiten(s, opt);
        ASSERT_EQ(res.fit.terms.size(), 1u);
        const double expect = std::sqrt(M_PI / res.fit.used) * res.fit.rms;
        const double f = res.fit.terms[0].f;
        honest += freq::noise_at(res.grid, res.spectrum, f, res.box, res.windows,
                                 res.fit.terms) / expect / RUNS;
        plain += freq::noise_at(res.grid, res.spectrum, f, res.box) / expect / RUNS;
    }
    EXPECT_GT(honest, 0.92);
    EXPECT_LT(honest, 1.05);
    EXPECT_LT(plain, 0.85);
}

TEST(Fold, PhaseIsTheFractionOfCyclesSinceTheFirstSample)
{
    const double t[] = {100.0, 100.25, 101.0, 102.9, 99.0};
    const auto p = freq::fold(t, 5, 0.5);
    const double expect[] = {0.0, 0.125, 0.5, 0.45, 0.5};
    for (int i = 0; i < 5; i++)
        EXPECT_NEAR(p[i], expect[i], 1e-12) << i;
}

} // namespace
