/* The spectrum library: both paths against the literal sum on uneven
 * times with gaps and left-out samples, on the viewer's accumulated grid
 * and on arbitrary grids; the grids themselves; batches; degenerate input. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "spectrum/spectrum.h"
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

double max_abs(const std::vector<double> &v)
{
    double m = 0.0;
    for (double a : v)
        m = std::max(m, std::fabs(a));
    return m;
}

/* Largest difference over frequencies [k0, k0 + nk) of the grid, relative
 * to the largest literal amplitude there. */
double relative_difference(const Series &s, const spectrum::Grid &g, spectrum::Method m,
                           std::size_t k0, std::size_t nk)
{
    std::vector<double> amp(g.nf);
    spectrum::Options opt;
    opt.method = m;
    spectrum::amplitude(s.t.data(), s.y.data(), s.t.size(), g, amp.data(), opt);
    const std::vector<double> f = spectrum::frequencies(g);
    const std::vector<double> want =
        literal_amplitude(s.t, s.y, std::vector<double>(f.begin() + k0, f.begin() + k0 + nk));
    double dmax = 0.0;
    for (std::size_t k = 0; k < nk; k++)
        dmax = std::max(dmax, std::fabs(amp[k0 + k] - want[k]));
    return dmax / max_abs(want);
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
        for (auto m : {spectrum::Method::direct, spectrum::Method::transform}) {
            SCOPED_TRACE(c.name);
            Series s = make_series(c.n, 11u + (unsigned)c.n, c.drop);
            if (c.grid == 3)
                for (double &ti : s.t)
                    ti -= s.span / 3;
            const spectrum::Grid g = grid_for(c, s);
            EXPECT_LE(relative_difference(s, g, m, 0, g.nf), 1e-9);
        }
    }
}

/* A long run on the viewer's grid, where the grid's drift from (k+1)/(2T)
 * matters, checked at a few thousand frequencies (spread over the grid and
 * around the highest peak) by the literal sum shared among the cores. */
TEST(SpectrumSums, LongRunAtAFewThousandFrequencies)
{
    const std::size_t n = 200000, spread = 2000, around = 100;
    const Series s = make_series(n, 7u, 29);
    const spectrum::Grid g = spectrum::viewer_grid(s.span, n);
    ASSERT_EQ(spectrum::choose(s.t.size(), n), spectrum::Method::transform);
    std::vector<double> amp(n);
    spectrum::amplitude(s.t.data(), s.y.data(), s.t.size(), g, amp.data());

    const std::vector<double> f = spectrum::frequencies(g);
    std::vector<std::size_t> ks;
    for (std::size_t j = 0; j < spread; j++)
        ks.push_back(j * (n - 1) / (spread - 1));
    const std::size_t peak = (std::size_t)(std::max_element(amp.begin(), amp.end()) - amp.begin());
    for (std::size_t k = peak > around / 2 ? peak - around / 2 : 0; k < std::min(n, peak + around / 2); k++)
        ks.push_back(k);

    std::vector<double> want(ks.size());
    const unsigned nt = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < nt; w++)
        workers.emplace_back([&, w]() {
            for (std::size_t j = w; j < ks.size(); j += nt)
                want[j] = literal_amplitude(s.t, s.y, {f[ks[j]]})[0];
        });
    for (auto &th : workers)
        th.join();
    const double amax = max_abs(want);
    for (std::size_t j = 0; j < ks.size(); j++)
        ASSERT_NEAR(amp[ks[j]], want[j], 1e-9 * amax) << "frequency " << ks[j];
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

/* A batch of curves of different lengths and grids, more curves than
 * cores, each against the literal sum. */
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
        const auto want =
            literal_amplitude(series[j].t, series[j].y, spectrum::frequencies(jobs[j].grid));
        const double amax = max_abs(want);
        for (std::size_t k = 0; k < want.size(); k++)
            ASSERT_NEAR(amps[j][k], want[k], 1e-9 * amax) << k;
    }
}

} // namespace
