/*
 * The run alone, with no screen and no terminal: what the load refuses
 * and what it says, what a re-read tells of what changed, the spectra of
 * curves named by number, the reduction's refusals, and which points are
 * present in which version.
 */
#include <gtest/gtest.h>

#include "run_log.h"
#include "scratch.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(RunLoad, UnusableFilesAreRefusedWithTheReasonAndNothingSaid)
{
    std::string many = "1";
    for (int k = 0; k < 21; k++)
        many += " 5";
    const struct {
        std::string path, fatal;
    } cases[] = {
        {scratch::path("absent.txt"), " Cannot find file"},
        {scratch::write("empty.txt", ""), "The data file is empty"},
        {scratch::write("head.txt", "time a b\n"),
         "The data file holds no sample (1 line without one)"},
        {scratch::write("many.txt", many + "\n"),
         "The data file has 21 curves; at most 20 can be shown (line 1)"},
        {"/", "Cannot read /: not a regular file"},
    };
    for (const auto &c : cases) {
        OneRun r;
        EXPECT_FALSE(r.load(c.path)) << c.path;
        EXPECT_EQ(r.fatal, c.fatal);
        EXPECT_EQ(r.d.nr, 0);
        EXPECT_EQ(r.log.out + r.log.err, "");
    }
}

TEST(RunLoad, SaysTheFirstLineAndTheSkippedOnesAndHoldsTheCountsOnce)
{
    OneRun r;
    ASSERT_TRUE(r.load(scratch::write("run.txt", "# two stars\ntime a b\n1 10 20\n2 11 21\n")));
    EXPECT_EQ(r.log.out, "1 10 20\n\nSkipped 2 lines without a sample "
                         "(headers, comments, blank lines)\n");
    ASSERT_EQ(r.d.nr, 2);
    ASSERT_EQ(r.d.nc, 2);
    EXPECT_EQ(r.d.name, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(r.d.r_raw[1][1], 21.0);
    /* the version shown and the reduced values view the counts; no
     * spectrum yet */
    EXPECT_EQ(r.d.r[1].data(), r.d.r_raw[1].data());
    EXPECT_EQ(r.d.r_red[1].data(), r.d.r_raw[1].data());
    EXPECT_EQ(r.d.r[1].size(), 2u);
    EXPECT_TRUE(r.d.r_ft[1].empty());
    EXPECT_TRUE(r.d.red[1].empty());
    EXPECT_EQ(r.d.del[0][1], PRESENT);
}

TEST(RunReread, TellsWhatChanged)
{
    OneRun r;
    const std::string path = scratch::write("live.txt", "1 10\n2 11\n");
    ASSERT_TRUE(r.load(path));

    Change c = r.reread(path);              /* nothing new */
    EXPECT_TRUE(c.read);
    EXPECT_EQ(c.old_nr, 2);
    EXPECT_EQ(c.from, 2);
    EXPECT_EQ(c.failure, "");

    scratch::write("live.txt", "1 10\n2 11\n3 12\n");
    c = r.reread(path);                     /* grown by one sample */
    EXPECT_EQ(c.old_nr, 2);
    EXPECT_EQ(c.from, 2);
    EXPECT_EQ(r.d.nr, 3);

    scratch::write("live.txt", "5 50\n6 60\n");
    c = r.reread(path);                     /* rewritten: everything new */
    EXPECT_EQ(c.old_nr, 3);
    EXPECT_EQ(c.from, 0);
    EXPECT_EQ(r.d.r[0][1], 60.0);
    EXPECT_EQ(r.log.out, "1 10\n\nNtimes = 1\nNtimes = 2\nNtimes = 3\n");
}

TEST(RunReread, AFileThatCannotBeReadKeepsTheDataAndIsToldOnce)
{
    OneRun r;
    const std::string path = scratch::write("gone.txt", "1 10\n2 11\n");
    ASSERT_TRUE(r.load(path));
    std::remove(path.c_str());
    for (int k = 0; k < 2; k++) {
        const Change c = r.reread(path);
        EXPECT_FALSE(c.read);
        EXPECT_EQ(c.failure.rfind("Cannot read " + path + " since ", 0), 0u) << c.failure;
        EXPECT_NE(c.failure.find(": No such file or directory; old data kept"), std::string::npos);
        EXPECT_EQ(r.d.nr, 2);
    }
    EXPECT_EQ(r.log.err.find('\n'), r.log.err.size() - 1) << "said once: " << r.log.err;
}

/* The spectrum of a curve uses that curve's deletion marks: the curve is
 * named by its number, no selection is needed or changed. */
TEST(RunSpectra, EachCurveWithItsOwnDeletions)
{
    OneRun r;
    std::string text;
    for (int j = 0; j < 64; j++)
        text += std::to_string(j * 0.1) + " " + std::to_string(100 + (j * 37 % 11)) + " "
                + std::to_string(100 + (j * 37 % 11)) + "\n";
    ASSERT_TRUE(r.load(scratch::write("two.txt", text)));
    r.d.del[1][7] = DELETED;
    dft_curves(r.d, {0, 1}, r.log);
    EXPECT_EQ(r.d.ft_shown, (std::vector<short>{1, 1}));
    int differ = 0;
    for (int k = 0; k < r.d.nr; k++)
        differ += r.d.r_ft[0][k] != r.d.r_ft[1][k];
    EXPECT_GT(differ, r.d.nr / 2);

    r.d.del[1][7] = PRESENT;
    dft_curves(r.d, {1}, r.log);
    for (int k = 0; k < r.d.nr; k++)
        ASSERT_EQ(r.d.r_ft[0][k], r.d.r_ft[1][k]) << k;
}

TEST(RunReduce, RefusalsComeBackAndNothingIsSaid)
{
    OneRun r;
    ASSERT_TRUE(r.load(scratch::write("sky.txt", "1 10 2\n2 11 3\n")));
    r.log = SaidLog{};
    std::string why;
    EXPECT_FALSE(subtract_sky(r.d, why));
    EXPECT_EQ(why, "Sky is already subtracted from the light curves\n");
    EXPECT_TRUE(add_sky(r.d, why));
    EXPECT_EQ(r.d.r_red[0][1], 14.0);
    EXPECT_FALSE(add_sky(r.d, why));
    EXPECT_EQ(why, "Sky is already included in the light curves\n");
    EXPECT_EQ(r.log.out + r.log.err, "");
    EXPECT_EQ(division_refusal(r.d, 0, {EXCLUDED, EXCLUDED}),
              "No comparison curve chosen: division refused");
}

/* A spectrum's points are frequencies: present whatever the marks of the
 * samples say; the samples keep their marks in the other versions. */
TEST(RunVersions, PointsPresentAndTheirAbscissae)
{
    DATA d;
    d.nc = 2;
    d.nr = 3;
    d.t = {1, 2, 3};
    d.freq = {0.1, 0.2, 0.3};
    d.del = {{PRESENT, DELETED, PRESENT}, {PRESENT, DELETED, PRESENT}};
    d.r_ft = {{5, 6, 7}, {}};
    d.ft_shown = {1, 0};
    const struct { int mode, curve; bool present; const std::vector<double> *x; } cases[] = {
        {RAW, 0, false, &d.t}, {REDUCED, 0, false, &d.t},
        {TRANSFORMED, 0, true, &d.freq}, {TRANSFORMED, 1, false, &d.t},
        {TRANSFORMED, -1, false, &d.freq},
    };
    for (const auto &c : cases) {
        if (c.curve >= 0) {
            EXPECT_EQ(point_present(d, c.mode, c.curve, 1), c.present) << c.mode << c.curve;
        }
        EXPECT_EQ(&xvalues(d, c.mode, c.curve), c.x) << c.mode << c.curve;
    }
}

/* Two steps on one team of threads: every first task once, all of them
 * before any second one, and each second one once; the first tasks of
 * unequal length, so that a thread that finishes early would run ahead. */
TEST(RunTasks, TwoStepsRunEveryFirstTaskBeforeAnySecondAndEachOnce)
{
    const struct {
        std::size_t count;
        unsigned threads;
    } cases[] = {{0, 1}, {1, 1}, {3, 8}, {5, 3}, {41, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " tasks, " + std::to_string(c.threads) + " threads");
        std::vector<std::atomic<int>> ran(c.count), second(c.threads);
        std::atomic<std::size_t> done{0}, early{0};
        run_two_steps(c.count, c.threads,
                      [&](std::size_t i) {
                          if (i % 3 == 0)
                              std::this_thread::sleep_for(std::chrono::milliseconds(2));
                          ran[i]++;
                          done++;
                      },
                      [&](std::size_t w) {
                          early += done.load() != c.count;
                          second[w]++;
                      });
        for (const auto &r : ran)
            EXPECT_EQ(r.load(), 1);
        for (const auto &w : second)
            EXPECT_EQ(w.load(), 1);
        EXPECT_EQ(early.load(), 0u) << "a second step began before the first was done";
    }
}

} // namespace

/* The sky channel: the last curve without names; with names, the first
 * whose name says sky, bkg or background, in any case; else none. */
TEST(RunSky, TheChannelTheNamesSay)
{
    struct Case { std::vector<std::string> names; int sky; };
    const Case cases[] = {
        {{"", "", ""}, 2},
        {{"star", "Sky", "comp"}, 1},
        {{"t", "c", "SAP_BKG"}, 2},
        {{"Background", "t", "c"}, 0},
        {{"target", "comp1", "comp2"}, -1},         /* relative fluxes: no sky */
        {{"t", "sky_a", "sky_b"}, 1},
    };
    for (const Case &c : cases) {
        DATA d;
        d.nc = 3;
        d.name = c.names;
        EXPECT_EQ(sky_of(d), c.sky) << c.names[0] << " " << c.names[1] << " " << c.names[2];
    }
}

/* Counts that still hold the sky (-withsky): minus takes it away, the
 * comparison sum of a division is sky-free, and a re-read keeps it so.
 * Star 0 = 100 + sky, star 1 = 50 + sky, sky = 10, 20: sky-free the
 * division gives 100 / 50 * 50 (the comparison's mean, n = 1) = 100. */
TEST(RunReduce, CountsHoldingTheSkyAreReducedSkyFree)
{
    DATA d;
    d.nc = 3;
    d.nr = 2;
    d.t = {0.0, 1.0};
    d.r_raw = {{110.0, 120.0}, {60.0, 70.0}, {10.0, 20.0}};
    d.del.assign(3, std::vector<Mark>(2, PRESENT));
    refresh_views(d);
    d.divide.assign(3, std::vector<int>(3, EXCLUDED));
    d.sky_in_counts = true;
    d.sky_flag = 1;
    std::string refusal;
    std::vector<int> row(3, EXCLUDED);
    row[1] = INCLUDED;
    QuietLog quiet;
    ASSERT_TRUE(subtract_sky(d, refusal)) << refusal;
    EXPECT_EQ(d.r_red[0], (std::vector<double>{100.0, 100.0}));
    EXPECT_EQ(d.r_red[1], (std::vector<double>{50.0, 50.0}));
    EXPECT_FALSE(subtract_sky(d, refusal));
    divide_curve(d, 0, row, quiet);
    EXPECT_EQ(d.r_red[0], (std::vector<double>{100.0, 100.0}));
    redo_reduction(d, 0, quiet);
    EXPECT_EQ(d.r_red[0], (std::vector<double>{100.0, 100.0}));
    EXPECT_EQ(d.r_red[1], (std::vector<double>{50.0, 50.0}));
    restore_curve(d, -1);
    EXPECT_EQ(d.sky_flag, 1);           /* the counts as read hold the sky */

    d.name = {"target", "comp", "other"};   /* no channel is named sky */
    EXPECT_FALSE(add_sky(d, refusal));
    EXPECT_NE(refusal.find("No sky channel"), std::string::npos);
}

/* The spectrum on any grid is the spectrum of Control f where the grids
 * meet, and the direct sum elsewhere: checked against the literal sum
 * over the samples kept (deleted and NaN left out, mean of the kept). */
TEST(RunSpectra, OnAnyGridAsTheDirectSumSays)
{
    DATA d;
    const int n = 60;
    d.nc = 1;
    d.nr = n;
    d.t.resize(n);
    d.r_raw.assign(1, std::vector<double>(n));
    d.del.assign(1, std::vector<Mark>(n, PRESENT));
    refresh_views(d);
    for (int i = 0; i < n; i++) {
        d.t[i] = 2460000.0 + 0.013 * i + 0.002 * std::sin(1.3 * i);
        d.r_red[0][i] = 500.0 + 20.0 * std::sin(6.283185307179586 * 7.3 * (d.t[i] - d.t[0]));
    }
    d.del[0][4] = DELETED;
    d.r_red[0][9] = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> amp;
    const double f0 = 1.234, df = 0.0371;
    ASSERT_TRUE(spectrum_on_grid(d, 0, f0, df, 400, amp));
    double sum = 0.0;
    int kept = 0;
    for (int i = 0; i < n; i++)
        if (i != 4 && i != 9) {
            sum += d.r_red[0][i];
            kept++;
        }
    const double m = sum / kept;
    double top = 0.0;
    for (double a : amp)
        top = std::max(top, a);
    for (int k = 0; k < 400; k++) {
        long double c = 0.0L, s = 0.0L;
        const long double f = f0 + k * static_cast<long double>(df);
        for (int i = 0; i < n; i++) {
            if (i == 4 || i == 9)
                continue;
            const long double a = 6.283185307L * f * (d.t[i] - d.t[0]);
            const long double y = d.r_red[0][i] / m - 1.0;
            c += y * std::cos(a);
            s += y * std::sin(a);
        }
        const double want = 2e6 * std::sqrt(static_cast<double>(c * c + s * s)) / kept;
        ASSERT_NEAR(amp[k], want, 1e-10 * top) << k;
    }
}
