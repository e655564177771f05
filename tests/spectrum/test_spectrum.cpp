/* The spectrum library: both paths against the literal sum in long double
 * at the accuracy they document, on uneven times with gaps and left-out
 * samples, on the viewer's accumulated grid and on arbitrary grids; the
 * reduction of long angles; the drift of a million-step grid; the grids
 * themselves; plans and batches; degenerate input. */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "spectrum/spectrum.h"
#include "spectrum/sums.h"
#include "spectrum_literal.h"

namespace {

/* A photometric series: n samples at an uneven cadence (10 s +- 30 %)
 * with night gaps and short cloud gaps, a relative signal of two periods
 * and deterministic noise, mean removed over all samples; then every
 * drop-th sample is left out as a deleted one would be.  Times rebased,
 * in days. */
struct Series {
    std::vector<double> t, y;
    double span = 0.0;
};

Series make_series(std::size_t n, unsigned seed, std::size_t drop = 0)
{
    unsigned x = seed;
    auto next = [&x]() { x = x * 1103515245u + 12345u; return (x >> 8) / 16777216.0; };
    std::vector<double> t(n), y(n);
    double time = 0.0, sum = 0.0;
    for (std::size_t i = 0; i < n; i++) {
        if (i > 0) {
            if (i % (n / 3 + 1) == 0)
                time += 0.7;                         /* the day between nights */
            else if (next() < 0.003)
                time += 0.01 + 0.02 * next();        /* clouds */
            else
                time += (10.0 + 6.0 * (next() - 0.5)) / 86400.0;
        }
        t[i] = time;
        y[i] = 1.0 + 0.02 * std::sin(6.283185307179586 * time / 0.004) +
               0.007 * std::cos(6.283185307179586 * time / 0.0113 + 1.0) +
               0.01 * (next() - 0.5);
        sum += y[i];
    }
    Series s;
    s.span = t[n - 1];
    for (std::size_t i = 0; i < n; i++) {
        if (drop != 0 && i % drop == drop / 2)
            continue;
        s.t.push_back(t[i]);
        s.y.push_back(y[i] - sum / n);
    }
    return s;
}

double mean_abs(const std::vector<double> &v)
{
    double s = 0.0;
    for (double a : v)
        s += std::fabs(a);
    return s / v.size();
}

/* The accuracy both paths document, in units of sum |y| / n: 1e-12, beyond
 * the rounding of the angles themselves.  Any sum in double rounds each
 * angle TWOPI f t to a few units of 2^-53 of itself (the literal sum as
 * well); over the sum that moves the amplitude by up to twice that of the
 * largest angle. */
double tolerance(const std::vector<double> &t, const std::vector<double> &f)
{
    double tmax = 0.0, fmax = 0.0;
    for (double v : t)
        tmax = std::max(tmax, std::fabs(v));
    for (double v : f)
        fmax = std::max(fmax, std::fabs(v));
    return 1e-12 + 2.0 * 4.0 * 0x1p-53 * (6.283185307 * fmax * tmax);
}

/* The literal sum in long double at frequencies f, shared among the cores. */
std::vector<double> literal_ld(const Series &s, const std::vector<double> &f,
                               Angle angle = Angle::exact)
{
    return literal_amplitude_ld_cores(s.t, s.y, f, angle);
}

/* Largest difference of amp[ks[j]] from want[j], in units of sum |y| / n. */
double difference(const std::vector<double> &amp, const std::vector<double> &want,
                  const std::vector<std::size_t> &ks, const Series &s)
{
    double d = 0.0;
    for (std::size_t j = 0; j < ks.size(); j++)
        d = std::max(d, std::fabs(amp[ks[j]] - want[j]));
    return d / mean_abs(s.y);
}

std::vector<double> spectrum_of(const Series &s, const spectrum::Grid &g, spectrum::Method m)
{
    std::vector<double> amp(g.nf, -1.0);
    spectrum::Options opt;
    opt.method = m;
    spectrum::amplitude(s.t.data(), s.y.data(), s.t.size(), g, amp.data(), opt);
    return amp;
}

std::vector<std::size_t> every(std::size_t nf)
{
    std::vector<std::size_t> ks(nf);
    for (std::size_t k = 0; k < nf; k++)
        ks[k] = k;
    return ks;
}

struct AgreeCase {
    const char *name;
    std::size_t n, drop;
    int grid;            /* 0 the viewer's, 1 f0 + k df, 2 far beyond the viewer's,
                            3 through zero, with times before zero too */
};

spectrum::Grid grid_for(const AgreeCase &c, const Series &s)
{
    switch (c.grid) {
    case 0:
        return spectrum::viewer_grid(s.span, c.n);
    case 1: {                   /* 0.3 to 400 c/d, finer than the viewer's */
        spectrum::Grid g;
        g.f0 = 0.3;
        g.df = 0.1 / s.span;
        g.nf = (std::size_t)((400.0 - 0.3) / g.df);
        return g;
    }
    case 3: {
        spectrum::Grid g;
        g.f0 = -20.0 / s.span;
        g.df = 0.5 / s.span;
        g.nf = 81;
        return g;
    }
    default: {                  /* phases of millions of radians */
        spectrum::Grid g;
        g.f0 = 3.0e5 / s.span;
        g.df = 0.37 / s.span;
        g.nf = 3000;
        return g;
    }
    }
}

TEST(SpectrumSums, BothPathsAgreeWithLiteralSum)
{
    const AgreeCase cases[] = {
        {"one sample short of a vector", 7, 0, 0},
        {"viewer grid, deletions", 301, 7, 0},
        {"viewer grid, threads", 2500, 11, 0},
        {"arbitrary grid", 900, 13, 1},
        {"angles beyond the short reduction", 400, 0, 2},
        {"viewer grid beyond the crossover", 6000, 9, 0},
        {"negative frequencies and times", 500, 0, 3},
    };
    for (const auto &c : cases) {
        Series s = make_series(c.n, 11u + (unsigned)c.n, c.drop);
        if (c.grid == 3)
            for (double &ti : s.t)
                ti -= s.span / 3;
        const spectrum::Grid g = grid_for(c, s);
        const std::vector<double> f = spectrum::frequencies(g);
        const std::vector<double> want = literal_ld(s, f);
        for (auto m : {spectrum::Method::direct, spectrum::Method::transform}) {
            SCOPED_TRACE(std::string(c.name) + (m == spectrum::Method::direct ? ", direct" : ", transform"));
            EXPECT_LE(difference(spectrum_of(s, g, m), want, every(g.nf), s), tolerance(s.t, f));
        }
    }
}

/*
 * Angles from a million radians to beyond what the pieces of pi/2 reduce,
 * through each reduction's limit: 16 samples, single frequencies (each
 * the seed of its own block, so that the direct sums take each angle as
 * the literal sum rounds it), against the literal sum in long double of
 * the same angles, at 1e-12 of sum |y| / n.  A reduction that goes wrong
 * shifts a phase by 1e-10 or more.
 */
TEST(SpectrumSums, AnglesReducedExactlyAtEveryLength)
{
    const struct {
        const char *name;
        double lo, hi;              /* largest angle TWOPI f t, radians */
    } ranges[] = {
        {"short reduction", 1.0e6, 1.5e6},
        {"short reduction near its limit", 5.5e6, 6.2e6},
        {"beyond the short reduction", 7.0e6, 1.2e7},
        {"long reduction", 1.0e9, 3.0e9},
        {"beyond the long reduction", 5.0e9, 8.0e9},
    };
    Series s;
    for (int i = 0; i < 16; i++) {
        s.t.push_back(0.61 + i * 0.37 + 0.05 * std::sin(3.0 * i));   /* up to 6.2 */
        s.y.push_back(std::cos(1.3 * i) + 0.3);
    }
    const double tmax = s.t.back();
    for (const auto &r : ranges) {
        for (int j = 0; j < 12; j++) {
            spectrum::Grid g;
            g.f0 = (r.lo + (r.hi - r.lo) * j / 11.0) / (6.283185307 * tmax);
            g.df = 0.01;
            g.nf = 1;
            const double want = literal_ld(s, {g.f0}, Angle::as_double)[0];
            SCOPED_TRACE(r.name);
            EXPECT_LE(difference(spectrum_of(s, g, spectrum::Method::direct), {want}, {0}, s), 1e-12)
                << "f = " << g.f0;
        }
    }
}

/*
 * A grid of two million steps built by addition drifts from f0 + k df by
 * some 1e-4 of a step: the transform corrects it to second order.  Checked
 * near the top of the grid, where the drift is largest, around a signal
 * there (where the correction's terms add up) and spread over the grid,
 * against the literal sum in long double at 1e-11 of sum |y| / n: the
 * angles reach 3e6 radians, and their rounding alone spreads the sums by
 * some 2e-12.  The second-order term alone is worth 1e-9 here.
 */
TEST(SpectrumSums, DriftOfAMillionStepGridCorrected)
{
    const std::size_t n = 100000, nf = 2000000;
    Series s = make_series(n, 5u);
    const double half = s.span / 2;
    spectrum::Grid g = spectrum::viewer_grid(s.span, nf);
    const double fsig = (0.93 * nf + 0.3) * g.df;
    for (std::size_t i = 0; i < n; i++) {
        s.t[i] -= half;                               /* angles halved */
        s.y[i] += 0.01 * std::cos(6.283185307179586 * fsig * s.t[i] + 0.5);
    }
    std::vector<double> amp(nf);
    spectrum::amplitude(s.t.data(), s.y.data(), n, g, amp.data());

    const std::vector<double> f = spectrum::frequencies(g);
    std::vector<std::size_t> ks;
    for (std::size_t k = nf - 60; k < nf; k++)
        ks.push_back(k);
    const std::size_t peak = (std::size_t)(0.93 * nf);
    for (std::size_t k = peak - 30; k < peak + 30; k++)
        ks.push_back(k);
    for (std::size_t j = 0; j < 40; j++)
        ks.push_back(j * (nf - 1) / 39);
    std::vector<double> fk, uniform;
    for (std::size_t k : ks) {
        fk.push_back(f[k]);
        uniform.push_back(g.f0 + (double)k * g.df);
    }
    const std::vector<double> want = literal_ld(s, fk);
    EXPECT_LE(difference(amp, want, ks, s), 1e-11);
    /* the drift matters here: without it the sums differ by far more */
    std::vector<std::size_t> all(ks.size());
    for (std::size_t j = 0; j < ks.size(); j++)
        all[j] = j;
    EXPECT_GE(difference(literal_ld(s, uniform), want, all, s), 1e-9);
}

/*
 * The drift terms too small to show single precision's rounding are
 * summed in single precision: on the viewer's grid of a million
 * frequencies the second-order term is.  The spectrum with it in single
 * precision equals the one with every term in double to 1e-14 of
 * sum |y| / n (the rounding the single term may add), and agrees with the
 * literal sum in long double near the top of the grid, where the drift is
 * largest, and around a signal there at 1e-11, as the viewer's spectra
 * of a million samples are promised to.
 */
TEST(SpectrumSums, SmallDriftTermsInSinglePrecisionKeepTheAccuracy)
{
    const std::size_t n = 100000, nf = 1000000;
    Series s = make_series(n, 9u);
    spectrum::Grid g = spectrum::viewer_grid(s.span, nf);
    const double fsig = (0.97 * nf + 0.3) * g.df;
    for (std::size_t i = 0; i < n; i++)
        s.y[i] += 0.01 * std::cos(6.283185307179586 * fsig * s.t[i] + 0.5);
    const spectrum::detail::TransformTimes tt =
        spectrum::detail::transform_times(s.t.data(), n, g, 0);
    ASSERT_GE(tt.nterms, 3);
    ASSERT_LT(tt.ndouble, tt.nterms);
    spectrum::detail::TransformTimes all_double = tt;
    all_double.ndouble = tt.nterms;
    std::vector<double> amp(nf), want_double(nf);
    spectrum::detail::transform_sums(tt, s.y.data(), amp.data(), 0);
    spectrum::detail::transform_sums(all_double, s.y.data(), want_double.data(), 0);
    EXPECT_LE(difference(amp, want_double, every(nf), s), 1e-14);

    const std::vector<double> f = spectrum::frequencies(g);
    std::vector<std::size_t> ks;
    std::vector<double> fk;
    const std::size_t peak = (std::size_t)(0.97 * nf);
    for (std::size_t k = peak - 20; k < peak + 20; k++)
        ks.push_back(k);
    for (std::size_t k = nf - 40; k < nf; k++)
        ks.push_back(k);
    for (std::size_t k : ks)
        fk.push_back(f[k]);
    EXPECT_LE(difference(amp, literal_ld(s, fk), ks, s), 1e-11);
}

/* 1000 time units: the viewer's grid is 0.0005, 0.001, ... by addition,
 * which drifts from (k+1)/2000 in the last bits; the other grid is
 * f0 + k df exactly rounded. */
TEST(SpectrumGrid, AccumulatedAndArbitraryGrids)
{
    const spectrum::Grid v = spectrum::viewer_grid(1000.0, 5000);
    EXPECT_TRUE(v.accumulated);
    const std::vector<double> f = spectrum::frequencies(v);
    ASSERT_EQ(f.size(), 5000u);
    double acc = 0.0005, drift = 0.0;
    for (std::size_t k = 0; k < f.size(); k++) {
        ASSERT_EQ(f[k], acc) << k;
        acc += 0.0005;
        drift = std::max(drift, std::fabs(f[k] - (k + 1) / 2000.0));
    }
    EXPECT_GT(drift, 0.0);
    EXPECT_LT(drift, 1e-12);

    spectrum::Grid a;
    a.f0 = 3.0;
    a.df = 0.1;
    a.nf = 4;
    EXPECT_EQ(spectrum::frequencies(a), (std::vector<double>{3.0, 3.1, 3.2, 3.0 + 3 * 0.1}));
    a.nf = 0;
    EXPECT_TRUE(spectrum::frequencies(a).empty());
}

/* A sinusoid of relative amplitude 0.01 at a grid frequency gives 0.01. */
TEST(SpectrumSums, SinusoidGivesItsAmplitude)
{
    const std::size_t n = 2000;
    std::vector<double> t(n), y(n);
    for (std::size_t i = 0; i < n; i++) {
        t[i] = i + 0.3 * std::sin(i * 0.7);      /* uneven */
        y[i] = 0.01 * std::cos(6.283185307 * 0.125 * t[i] + 0.4);
    }
    spectrum::Grid g;
    g.f0 = 0.1;
    g.df = 0.0025;
    g.nf = 21;                  /* 0.125 is k = 10 */
    std::vector<double> amp(g.nf);
    spectrum::amplitude(t.data(), y.data(), n, g, amp.data());
    EXPECT_NEAR(amp[10], 0.01, 1e-5);
    EXPECT_LT(amp[5], 1e-3);
}

TEST(SpectrumSums, NoSamplesGiveZerosNoFrequenciesWriteNothing)
{
    spectrum::Grid g;
    g.f0 = 1.0;
    g.df = 1.0;
    g.nf = 3;
    std::vector<double> amp(4, -1.0);
    spectrum::amplitude(nullptr, nullptr, 0, g, amp.data());
    EXPECT_EQ(amp, (std::vector<double>{0.0, 0.0, 0.0, -1.0}));

    const double t[2] = {0.0, 1.0}, y[2] = {1.0, -1.0};
    g.nf = 0;
    spectrum::amplitude(t, y, 2, g, amp.data());
    EXPECT_EQ(amp[0], 0.0);
    EXPECT_EQ(amp[3], -1.0);
}

/* Curves that share one time array, as the viewer's do: their values. */
std::vector<std::vector<double>> curves_on(const Series &s, int count)
{
    std::vector<std::vector<double>> ys(count, s.y);
    for (int c = 1; c < count; c++)
        for (std::size_t i = 0; i < s.y.size(); i++)
            ys[c][i] = s.y[i] * (1.0 + 0.1 * c) + 0.003 * std::sin(0.37 * c * i);
    return ys;
}

/*
 * A plan of the times, made from a copy that is then overwritten, gives
 * every curve the spectrum that amplitude() gives it, computed from
 * several threads at once; and that is the literal sum.  Both paths: a
 * short series, and a long one on an accumulated grid of drift terms.
 */
TEST(SpectrumPlan, PlannedSpectraEqualUnplannedOnes)
{
    for (std::size_t n : {600u, 20000u}) {
        SCOPED_TRACE(n);
        const Series s = make_series(n, 3u, 17);
        const spectrum::Grid g = spectrum::viewer_grid(s.span, n);
        const std::vector<std::vector<double>> ys = curves_on(s, 6);
        std::vector<double> t = s.t;
        const spectrum::Plan plan(t.data(), t.size(), g);
        EXPECT_EQ(plan.method(), spectrum::choose(s.t.size(), n));
        std::fill(t.begin(), t.end(), 1e30);            /* the plan keeps its own */

        std::vector<std::vector<double>> planned(ys.size(), std::vector<double>(n, -1.0));
        std::vector<std::thread> workers;
        for (std::size_t c = 0; c < ys.size(); c++)
            workers.emplace_back([&, c]() { plan.amplitude(ys[c].data(), planned[c].data()); });
        for (auto &th : workers)
            th.join();
        for (std::size_t c = 0; c < ys.size(); c++) {
            std::vector<double> one(n);
            spectrum::amplitude(s.t.data(), ys[c].data(), s.t.size(), g, one.data());
            const double scale = mean_abs(ys[c]);
            for (std::size_t k = 0; k < n; k++)
                ASSERT_NEAR(planned[c][k], one[k], 1e-14 * scale) << c << " " << k;
        }
        Series last = s;
        last.y = ys.back();
        const std::vector<double> f = spectrum::frequencies(g);
        std::vector<std::size_t> ks;
        for (std::size_t j = 0; j < 200; j++)
            ks.push_back(j * (n - 1) / 199);
        std::vector<double> fk;
        for (std::size_t k : ks)
            fk.push_back(f[k]);
        EXPECT_LE(difference(planned.back(), literal_ld(last, fk), ks, last), tolerance(s.t, fk));
    }
}

/* A process forked after spectra ran on several cores computes the same
 * spectra (FFTW's threads stay behind in the parent: a child that waited
 * for them would never end; an alarm ends it instead). */
TEST(SpectrumPlan, ForkedProcessComputesSpectra)
{
    const std::size_t n = 30000;
    const Series s = make_series(n, 21u, 13);
    spectrum::Grid g = spectrum::viewer_grid(s.span, n);
    g.accumulated = false;              /* one drift term: a grid to each FFT */
    std::vector<double> before(n), after(n, -1.0);
    spectrum::amplitude(s.t.data(), s.y.data(), s.t.size(), g, before.data());
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(30);
        spectrum::amplitude(s.t.data(), s.y.data(), s.t.size(), g, after.data());
        const double tolerance = 1e-14 * mean_abs(s.y);
        for (std::size_t k = 0; k < n; k++)
            if (std::fabs(after[k] - before[k]) > tolerance)
                _exit(1);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

/* A batch of curves of different lengths and grids, more curves than
 * cores, each against the literal sum; and curves on one time array
 * (the same array, or equal copies) as amplitude() gives them alone. */
TEST(SpectrumBatch, EveryCurveOfABatchAgreesWithLiteralSum)
{
    const std::size_t sizes[] = {50, 400, 3, 1200, 77, 640, 210, 90, 1500, 33, 820, 5};
    std::vector<Series> series;
    std::vector<spectrum::Job> jobs;
    std::vector<std::vector<double>> amps;
    for (std::size_t j = 0; j < std::size(sizes); j++)
        series.push_back(make_series(sizes[j], 100u + (unsigned)j, j % 3 == 0 ? 5 : 0));
    amps.resize(series.size());
    for (std::size_t j = 0; j < series.size(); j++) {
        spectrum::Job job;
        job.t = series[j].t.data();
        job.y = series[j].y.data();
        job.n = series[j].t.size();
        job.grid = spectrum::viewer_grid(series[j].span, sizes[j]);
        amps[j].assign(sizes[j], -1.0);
        job.amp = amps[j].data();
        jobs.push_back(job);
    }
    spectrum::amplitude_many(jobs.data(), jobs.size());
    for (std::size_t j = 0; j < series.size(); j++) {
        SCOPED_TRACE(j);
        EXPECT_TRUE(jobs[j].ok);
        const std::vector<double> f = spectrum::frequencies(jobs[j].grid);
        EXPECT_LE(difference(amps[j], literal_ld(series[j], f), every(f.size()), series[j]),
                  tolerance(series[j].t, f));
    }
}

TEST(SpectrumBatch, CurvesOnOneTimeArrayAsAlone)
{
    const std::size_t n = 9000;
    const Series s = make_series(n, 9u, 31);
    const spectrum::Grid g = spectrum::viewer_grid(s.span, n);
    const std::vector<std::vector<double>> ys = curves_on(s, 11);
    const std::vector<double> copy = s.t;
    std::vector<std::vector<double>> amps(ys.size(), std::vector<double>(n, -1.0));
    std::vector<spectrum::Job> jobs(ys.size());
    for (std::size_t c = 0; c < ys.size(); c++) {
        jobs[c].t = c % 2 ? copy.data() : s.t.data();     /* equal times, two arrays */
        jobs[c].y = ys[c].data();
        jobs[c].n = s.t.size();
        jobs[c].grid = g;
        jobs[c].amp = amps[c].data();
    }
    spectrum::amplitude_many(jobs.data(), jobs.size(), 3);
    for (std::size_t c = 0; c < ys.size(); c++) {
        EXPECT_TRUE(jobs[c].ok);
        std::vector<double> one(n);
        spectrum::amplitude(s.t.data(), ys[c].data(), s.t.size(), g, one.data());
        const double scale = mean_abs(ys[c]);
        for (std::size_t k = 0; k < n; k++)
            ASSERT_NEAR(amps[c][k], one[k], 1e-14 * scale) << c << " " << k;
    }
}

} // namespace
