/*
 * Grids, amplitude spectra, the spectral window, S/N and folding, against
 * literal sums and formulas.
 */
#include "freq/freq.h"
#include "synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {

constexpr double TWOPI_10 = 6.283185307;   /* the spectra's constant */

/* 2 |sum (y - ybar) e^{i 2pi f t}| / N over the kept samples, literally. */
double literal_amp(const std::vector<double> &t, const std::vector<double> &y,
                   const std::vector<unsigned char> &del, double f, bool remove_mean)
{
    long double sum = 0.0L;
    std::size_t n = 0;
    for (std::size_t i = 0; i < t.size(); i++)
        if (!del[i]) {
            sum += y[i];
            n++;
        }
    const double mean = remove_mean ? (double)(sum / n) : 0.0;
    std::complex<long double> z = 0.0L;
    for (std::size_t i = 0; i < t.size(); i++)
        if (!del[i]) {
            const long double a = (long double)TWOPI_10 * f * (t[i] - t[0]);
            z += (long double)(y[i] - mean) * std::complex<long double>(std::cos(a), std::sin(a));
        }
    return (double)(2.0L * std::abs(z) / n);
}

TEST(Grid, DefaultIsTheViewersGridAndRangesStepByOneOverOversampleT)
{
    const double T = 3.7;
    const spectrum::Grid g = freq::make_grid({}, 5, T);
    const std::vector<double> f = spectrum::frequencies(g);
    ASSERT_EQ(f.size(), 5u);
    double acc = (1.0 / T) * 0.5;
    const double step = acc;
    for (double fk : f) {
        EXPECT_EQ(fk, acc);     /* repeated addition, to the bit */
        acc += step;
    }

    struct Case { freq::Range r; double f0, df; std::size_t nf; };
    const Case cases[] = {
        {{1.0, 2.0, 10.0}, 1.0, 1.0 / 37.0, 38},    /* 2.0 reached by 37 steps */
        {{0.0, 1.0, 4.0}, 1.0 / 14.8, 1.0 / 14.8, 14},
        {{0.5, 0.0, 0.0}, 0.5, 1.0 / 7.4, 1 + (std::size_t)((10.0 / 7.4 - 0.5) * 7.4)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nf);
        const spectrum::Grid h = freq::make_grid(c.r, 10, T);
        EXPECT_FALSE(h.accumulated);
        EXPECT_NEAR(h.f0, c.f0, 1e-15);
        EXPECT_NEAR(h.df, c.df, 1e-15);
        EXPECT_EQ(h.nf, c.nf);
    }
    EXPECT_THROW(freq::make_grid({3.0, 2.0, 0.0}, 10, T), freq::Error);
    EXPECT_THROW(freq::make_grid({-1.0, 2.0, 0.0}, 10, T), freq::Error);
    EXPECT_THROW(freq::make_grid({0.0, 2.0, -3.0}, 10, T), freq::Error);
}

TEST(Spectra, AmplitudeAndWindowAreTheLiteralSumsOverKeptSamples)
{
    const auto t = multisite_times(2460000.3, 3, 11.0 / 1440.0);
    const Curve run = synthesise(t, {{7.0, 3.0, 0.2}, {13.5, 1.0, 0.6}}, 100.0, 0.5, 5);
    std::vector<unsigned char> del(t.size(), 0);
    for (std::size_t i = 2; i < del.size(); i += 7)
        del[i] = 1;
    const freq::Series s{run.t.data(), run.y.data(), run.t.size(), del.data()};
    spectrum::Grid g;
    g.f0 = 0.0;
    g.df = 0.37;
    g.nf = 60;
    const auto amp = freq::amplitude_spectrum(s, g);
    const auto win = freq::spectral_window(s, g);
    const std::vector<unsigned char> none(t.size(), 0);
    for (std::size_t k = 0; k < g.nf; k++) {
        const double f = g.f0 + k * g.df;
        EXPECT_NEAR(amp[k], literal_amp(run.t, run.y, del, f, true), 1e-9) << f;
        /* the window: a unit constant, summed as is */
        EXPECT_NEAR(win[k], 0.5 * literal_amp(run.t, std::vector<double>(t.size(), 1.0), del, f,
                                              false), 1e-12) << f;
    }
    EXPECT_NEAR(win[0], 1.0, 1e-12);
}

TEST(Spectra, PeakIsRefinedBetweenGridPoints)
{
    const auto t = multisite_times(0.0, 8, 5.0 / 1440.0);
    const Curve run = synthesise(t, {{9.8765, 2.0, 0.3}}, 0.0, 0.0, 1);
    const freq::Series s{run.t.data(), run.y.data(), run.t.size(), nullptr};
    const spectrum::Grid g = freq::make_grid({5.0, 15.0, 1.0}, t.size(), t.back() - t.front());
    const auto amps = freq::amplitude_spectrum(s, g);
    const double f = freq::highest_peak(s, g, amps);
    /* a grid step is 1/T = 0.13; the refined peak lies far closer */
    EXPECT_NEAR(f, 9.8765, 1e-3);
    /* and it is the maximum of the literal spectrum nearby */
    const std::vector<unsigned char> none(t.size(), 0);
    const double top = literal_amp(run.t, run.y, none, f, true);
    for (double df : {-2e-3, -5e-4, 5e-4, 2e-3})
        EXPECT_LT(literal_amp(run.t, run.y, none, f + df, true), top) << df;
}

TEST(Spectra, NoiseIsTheMeanOverTheBox)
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

    /* default box: 2 c/d for Julian Dates, a twentieth of the range otherwise */
    const double jd[] = {2459000.5, 2459001.5}, sec[] = {0.0, 3600.0}, y[] = {0, 0};
    EXPECT_DOUBLE_EQ(freq::box_width({jd, y, 2, nullptr}, g), 2.0);
    EXPECT_DOUBLE_EQ(freq::box_width({sec, y, 2, nullptr}, g), 4.0 / 20.0);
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
