/* Amplitude spectra: agreement of the fast sums with the direct per-pair
 * sum, the grid, the normalisation and deletion rules, the refusals, and
 * the spectrum command over one or all curves. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "dft_literal.h"
#include "screen_log.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

/* The direct sum over whole vectors; marks from d.del[bc.select]. */
void literal_dft(std::vector<double> &t, std::vector<double> &y, std::vector<double> &freq)
{
    const int npts = (int)t.size();
    freq.assign(npts, 0.0);
    ::literal_dft(t.data(), y.data(), npts, d.del[bc.select].data(), freq.data());
}

/* Records holding the given curves over the times t; every array has room
 * for more samples than nr, filled with a sentinel, so that stray writes
 * show. */
constexpr double SENTINEL = -777.0;
void load_curves(const std::vector<double> &t, const std::vector<std::vector<double>> &curves)
{
    reset_records();
    const int nr = (int)t.size(), cap = nr + 8;
    d.nr = nr;
    d.nc = (int)curves.size();
    d.t.assign(cap, SENTINEL);
    std::copy(t.begin(), t.end(), d.t.begin());
    d.freq.assign(cap, SENTINEL);
    for (const auto &c : curves) {
        std::vector<double> v(cap, SENTINEL);
        std::copy(c.begin(), c.end(), v.begin());
        d.r_raw.push_back(v);
        d.red.push_back(v);
        d.r_ft.push_back(std::vector<double>(cap, SENTINEL));
        d.del.push_back(std::vector<Mark>(cap, -1));
        d.transform.push_back(1);
    }
    show_version(d, TRANSFORMED);
    bc.select = 0;
    bc.oselect = -1;
    bc.kindofdisplay = TRANSFORMED;
}

/* A small photometric curve: uneven 10 s cadence, gaps, two periods and a
 * deterministic scatter about a level of 5000. */
void make_curve(int n, unsigned seed, std::vector<double> &t, std::vector<double> &y)
{
    t.resize(n);
    y.resize(n);
    unsigned x = seed;
    auto next = [&x]() { x = x * 1103515245u + 12345u; return (x >> 8) / 16777216.0; };
    double time = 2459000.5;
    for (int i = 0; i < n; i++) {
        if (i > 0)
            time += (i % 97 == 0) ? 0.05 + 0.02 * next() : (10.0 + 3.0 * next()) / 86400.0;
        t[i] = time;
        y[i] = 5000.0 * (1.0 + 0.02 * std::sin(6.283185307179586 * time / 0.004) +
                         0.007 * std::cos(6.283185307179586 * time / 0.011) +
                         0.01 * (next() - 0.5));
    }
}

double max_abs(const std::vector<double> &v, int n)
{
    double m = 0.0;
    for (int i = 0; i < n; i++)
        m = std::max(m, std::fabs(v[i]));
    return m;
}

struct AgreeCase {
    const char *name;
    int n;
    std::vector<int> deleted;
    double far_time;   /* > 0: sample n/2 moved that many spans late */
};

TEST(DftSums, FastSumsAgreeWithDirectSum)
{
    const AgreeCase cases[] = {
        {"tiny, one vector", 5, {}, 0.0},
        {"part tile, deletions", 37, {0, 5, 36}, 0.0},
        {"several blocks, gaps", 301, {3, 4, 5, 150, 299}, 0.0},
        {"shared among threads", 1700, {10, 11, 800, 1699}, 0.0},
        {"angles beyond the vector reduction", 120, {7}, 4000.0},
        {"long enough for the transform", 4000, {0, 1, 2000, 3999}, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> t, y;
        make_curve(c.n, 17u + c.n, t, y);
        if (c.far_time > 0.0)
            t[c.n / 2] = t[0] + c.far_time * (t[c.n - 1] - t[0]);
        load_curves(t, {y});
        for (int i : c.deleted)
            d.del[0][i] = 1;

        std::vector<double> t_ref = t, y_ref = y, f_ref;
        literal_dft(t_ref, y_ref, f_ref);

        std::vector<double> y_fast = y;
        CaptureStdout();
        dft(d, bc.select, d.t.data(), y_fast.data(), c.n, terminal);
        EXPECT_EQ(GetCapturedStdout(), "In FT routine\n");

        const double amax = max_abs(y_ref, c.n);
        ASSERT_GT(amax, 0.0);
        for (int k = 0; k < c.n; k++) {
            ASSERT_NEAR(y_fast[k], y_ref[k], 1e-9 * amax) << "frequency " << k;
            ASSERT_EQ(d.freq[k], f_ref[k]) << "frequency " << k;
            ASSERT_EQ(d.t[k], t[k]) << "sample " << k;   /* the times as read */
        }
    }
}

/* A relative sinusoid of 0.01 on a grid frequency gives about 10000 ppm. */
TEST(DftSums, PureSinusoidGivesItsAmplitudeAtItsFrequency)
{
    const int n = 1000, peak = 99;   /* T = 999, f = 100/1998: 50 periods */
    std::vector<double> t(n), y(n);
    const double f = (peak + 1) / (2.0 * (n - 1));
    for (int i = 0; i < n; i++) {
        t[i] = 300.0 + i;
        y[i] = 2000.0 * (1.0 + 0.01 * std::sin(6.283185307179586 * f * i));
    }
    load_curves(t, {y});
    CaptureStdout();
    dft(d, bc.select, d.t.data(), y.data(), n, terminal);
    GetCapturedStdout();

    EXPECT_NEAR(d.freq[peak], f, 1e-15);
    EXPECT_NEAR(y[peak], 10000.0, 100.0);
    /* The grid steps by half a resolution element: the next frequencies
     * hold about 2/pi of the peak, all others less. */
    for (int k = 0; k < n; k++) {
        if (k != peak) {
            EXPECT_LT(y[k], 0.7 * y[peak]) << "frequency " << k;
        }
    }
}

/* 100 samples over 1000 time units: 0.0005 to 0.05 in steps of 0.0005,
 * accumulated by addition; the times stay as read; exactly nr entries
 * written. */
TEST(DftSums, GridTimesKeptAndExtentOfTheOutput)
{
    const int n = 100;
    std::vector<double> t(n), y(n);
    for (int i = 0; i < n; i++) {
        t[i] = 5000.0 + 1000.0 * std::pow(i / 99.0, 1.3);   /* uneven */
        y[i] = 10.0 + (i % 7);
    }
    load_curves(t, {y});
    CaptureStdout();
    dft(d, bc.select, d.t.data(), d.r_ft[0].data(), n, terminal);
    GetCapturedStdout();

    double f = (1.0 / 1000.0) * 0.5;
    const double step = f;
    for (int k = 0; k < n; k++) {
        EXPECT_EQ(d.freq[k], f) << k;
        f = f + step;
    }
    EXPECT_DOUBLE_EQ(d.freq[0], 0.0005);
    EXPECT_NEAR(d.freq[n - 1], 0.05, 1e-15);
    for (int i = 0; i < n; i++)
        EXPECT_EQ(d.t[i], t[i]) << i;
    for (int k = 0; k < n; k++)
        EXPECT_NE(d.r_ft[0][k], SENTINEL);
    EXPECT_EQ(d.freq.size(), static_cast<std::size_t>(n));     /* the spectrum's length */
    for (int k = n; k < n + 8; k++) {
        EXPECT_EQ(d.r_ft[0][k], SENTINEL);
        EXPECT_EQ(d.t[k], SENTINEL);
    }
}

/* t = 0,1,2,3 and y = 1,1,1,5 with the last sample deleted: the mean of
 * the kept samples is 1, so they deviate by 0 and the amplitude is 0 at
 * every frequency; the deleted 5 in the mean (the old way) would give
 * 2/3 of a million at the first frequency, and in the sums about 1.09
 * million.  A NaN value counts as deleted: t = 0..4, y = 1,3,NaN,3,1
 * has the mean 2 and the deviations -1/2, 1/2, 1/2, -1/2 at t = 0, 1, 3,
 * 4; at f = 1/2 (k = 3 of the grid (k+1)/8) their cosines are 1, -1, -1,
 * 1 and sines 0: every term is -1/2, C = -1/2, so A = 2 * 1/2 = 1. */
TEST(DftSums, DeletedAndNanSamplesLeftOutOfTheMeanAndTheSums)
{
    load_curves({0.0, 1.0, 2.0, 3.0}, {{1.0, 1.0, 1.0, 5.0}});
    d.del[0][3] = 1;
    std::vector<double> y = {1.0, 1.0, 1.0, 5.0};
    CaptureStdout();
    dft(d, bc.select, d.t.data(), y.data(), 4, terminal);
    GetCapturedStdout();
    EXPECT_NEAR(d.freq[0], 1.0 / 6.0, 1e-16);
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR(y[k], 0.0, 1e-6) << k;

    const double nan = std::numeric_limits<double>::quiet_NaN();
    load_curves({0.0, 1.0, 2.0, 3.0, 4.0}, {{1.0, 3.0, nan, 3.0, 1.0}});
    std::vector<double> z = {1.0, 3.0, nan, 3.0, 1.0};
    CaptureStdout();
    dft(d, bc.select, d.t.data(), z.data(), 5, terminal);
    GetCapturedStdout();
    EXPECT_NEAR(d.freq[3], 0.5, 1e-15);
    EXPECT_NEAR(z[3], 1e6, 1e-4);
}

struct RefuseCase {
    const char *name;
    std::vector<double> t, y;
    std::vector<int> deleted;
    const char *reason;
};

TEST(DftRefusal, UnusableCurveIsLeftAsItWas)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RefuseCase cases[] = {
        {"one sample", {7.0}, {3.0}, {}, "fewer than two samples"},
        {"no sample", {}, {}, {}, "fewer than two samples"},
        {"first and last time equal", {5.0, 6.0, 5.0}, {1, 2, 3}, {}, "time span is not positive"},
        {"times running backwards", {9.0, 8.0, 7.0}, {1, 2, 3}, {}, "time span is not positive"},
        {"time not a number", {1.0, nan, 3.0}, {1, 2, 3}, {}, "a time is not a finite number"},
        {"infinite time", {1.0, 2.0, inf}, {1, 2, 3}, {}, "a time is not a finite number"},
        {"mean of zero", {1.0, 2.0, 3.0, 4.0}, {1, -1, 2, -2}, {}, "mean is zero or not finite"},
        {"every value not a number", {1.0, 2.0, 3.0}, {nan, nan, nan}, {},
         "every sample is deleted or not a number"},
        {"infinite values", {1.0, 2.0, 3.0}, {inf, -inf, inf}, {},
         "every sample is deleted or not a number"},
        {"all samples deleted", {1.0, 2.0, 3.0}, {1, 2, 3}, {0, 1, 2},
         "every sample is deleted or not a number"},
        {"deleted and NaN", {1.0, 2.0, 3.0}, {1, nan, 3}, {0, 2},
         "every sample is deleted or not a number"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = (int)c.t.size();
        std::vector<double> t = c.t, y = c.y;
        t.resize(n + 2, 1234.0);
        y.resize(n + 2, 55.0);
        load_curves(t, {y});
        bc.select = 0;
        for (int i : c.deleted)
            d.del[0][i] = 1;
        const std::vector<double> freq0 = d.freq;

        CaptureStdout();
        dft(d, bc.select, d.t.data(), y.data(), n, terminal);
        const std::string out = GetCapturedStdout();

        EXPECT_EQ(out, std::string("In FT routine\nFT of curve 0 refused: ") + c.reason + "\n");
        for (int i = 0; i < n + 2; i++) {
            const double want_t = i < n ? c.t[i] : 1234.0, want_y = i < n ? c.y[i] : 55.0;
            EXPECT_TRUE(d.t[i] == want_t || (std::isnan(d.t[i]) && std::isnan(want_t))) << i;
            EXPECT_TRUE(y[i] == want_y || (std::isnan(y[i]) && std::isnan(want_y))) << i;
        }
        EXPECT_EQ(d.freq, freq0);
    }
}

TEST(DftCommand, OutsideTransformedModeIsRefused)
{
    std::vector<double> t, y;
    make_curve(20, 3u, t, y);
    for (int mode : {RAW, REDUCED}) {
        load_curves(t, {y});
        bc.kindofdisplay = mode;
        const auto ft0 = d.r_ft;
        const auto r0 = values_of(d.r);
        CaptureStdout();
        EXPECT_EQ(ask_dft(viewer), 0);
        EXPECT_EQ(GetCapturedStdout(), "You must switch display to TRANSFORMED mode first\n");
        EXPECT_EQ(screen.last_bottom(), "You must switch display to TRANSFORMED mode first");
        EXPECT_EQ(d.r_ft, ft0);
        EXPECT_EQ(values_of(d.r), r0);
        EXPECT_EQ(d.transforming, 0);
        EXPECT_EQ(d.transform[0], 1);
    }
}

/* Expected spectrum of curve j of the records, by the direct sum. */
std::vector<double> expected_spectrum(int j, const std::vector<double> &t)
{
    const int keep = bc.select;
    bc.select = j;
    std::vector<double> tt = t, y(d.r_red[j].begin(), d.r_red[j].begin() + d.nr), f;
    literal_dft(tt, y, f);
    bc.select = keep;
    return y;
}

void expect_spectrum(int j, const std::vector<double> &want)
{
    const double amax = max_abs(want, d.nr);
    for (int k = 0; k < d.nr; k++) {
        ASSERT_NEAR(d.r_ft[j][k], want[k], 1e-9 * amax) << "curve " << j << " k " << k;
        ASSERT_EQ(d.r[j][k], d.r_ft[j][k]) << "curve " << j << " k " << k;
    }
}

TEST(DftCommand, AllCurvesWhenNoneSelectedThenPreviousSelectionBack)
{
    std::vector<double> t, a, b, c;
    make_curve(60, 1u, t, a);
    make_curve(60, 2u, t, b);
    make_curve(60, 3u, t, c);
    for (int oselect : {1, -1}) {
        SCOPED_TRACE(oselect);
        load_curves(t, {a, b, c});
        d.r_red[1][4] *= 1.5;           /* the reduced values are transformed */
        d.del[2][10] = 1;
        const auto want0 = expected_spectrum(0, t), want1 = expected_spectrum(1, t),
                   want2 = expected_spectrum(2, t);
        bc.select = -1;
        bc.oselect = oselect;

        CaptureStdout();
        EXPECT_EQ(ask_dft(viewer), 1);
        EXPECT_EQ(GetCapturedStdout(),
                  "FTing\nIn FT routine\nIn FT routine\nIn FT routine\n");
        EXPECT_EQ(bc.select, oselect);
        EXPECT_EQ(d.transforming, 1);
        for (int j = 0; j < 3; j++)
            EXPECT_EQ(d.transform[j], 0);
        expect_spectrum(0, want0);
        expect_spectrum(1, want1);
        expect_spectrum(2, want2);
        EXPECT_TRUE(std::equal(t.begin(), t.end(), d.t.begin()));
    }
}

TEST(DftCommand, SelectedCurveAloneAndAgainFromReducedValues)
{
    std::vector<double> t, a, b;
    make_curve(50, 4u, t, a);
    make_curve(50, 5u, t, b);
    load_curves(t, {a, b});
    const auto want = expected_spectrum(1, t);
    const auto ft0 = d.r_ft[0];
    const std::vector<double> r0(d.r[0].begin(), d.r[0].end());
    bc.select = 1;

    for (int pass = 0; pass < 2; pass++) {
        SCOPED_TRACE(pass);
        CaptureStdout();
        do_dft(d, bc.select, terminal);
        EXPECT_EQ(GetCapturedStdout(), "FTing\nFTing curve X\nIn FT routine\n");
        EXPECT_EQ(bc.select, 1);
        EXPECT_EQ(d.transform[0], 1);
        EXPECT_EQ(d.transform[1], 0);
        EXPECT_EQ(d.r_ft[0], ft0);
        EXPECT_EQ(d.r[0], r0);
        expect_spectrum(1, want);
    }
}

/* A curve that cannot be transformed shows its reduced values, still
 * marked; the other curves of an all-curves command are done. */
TEST(DftCommand, RefusedCurveKeepsItsReducedValuesOthersAreDone)
{
    std::vector<double> t, a;
    make_curve(40, 6u, t, a);
    std::vector<double> zero(40, 0.0);
    load_curves(t, {zero, a});
    const auto want = expected_spectrum(1, t);
    bc.select = -1;
    CaptureStdout();
    do_dft(d, bc.select, terminal);
    EXPECT_EQ(GetCapturedStdout(),
              "FTing\nIn FT routine\nFT of curve 0 refused: mean is zero or not finite\n"
              "In FT routine\n");
    EXPECT_EQ(d.transform[0], 0);
    EXPECT_TRUE(d.r_ft[0].empty());     /* no spectrum: no room for one */
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(d.r[0][i], 0.0);
    expect_spectrum(1, want);
}

} // namespace
