/* Live re-read: a file that grows, changes or empties while the viewer
 * runs. */
#include <gtest/gtest.h>

#include "screen_log.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Binary mode keeps every byte, so a fixture's final line, with or without its line feed, reaches
// the reader exactly as stored.
std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fixtures are read from the directory named by FLICK_TEST_DATA and written into the test's own
// file, never re-read in place.
std::string fixture(const char *name)
{
    return slurp(std::string(FLICK_TEST_DATA) + "/" + name);
}

// Each test works on a fresh temporary file that the viewer loads and re-reads by path; TearDown
// removes it, including when a test deleted it itself.
class Reread : public testing::Test {
protected:
    std::string path;

    void SetUp() override
    {
        // mkstemp replaces the six X's and creates the file empty; the descriptor is closed at
        // once because every later write and read reopens the file by its path.
        char tmpl[] = "/tmp/flick_rereadXXXXXX";
        int fd = mkstemp(tmpl);
        ASSERT_GE(fd, 0);
        close(fd);
        path = tmpl;
    }
    void TearDown() override { std::remove(path.c_str()); }

    void write_file(const std::string &text)
    {
        // Truncating matters: a shorter text must fully replace a longer one, or the shrink and
        // emptied-file cases would still see the old tail.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    /* First load of `text`, its echo swallowed. */
    void load(const std::string &text)
    {
        // The records are reset before each load, so a test may call load several times in one
        // loop, as the display-mode test does.
        reset_records();
        write_file(text);
        // Loaddata's echo is captured and thrown away, and the screen log is cleared, so checks
        // see only what the re-read produces.
        testing::internal::CaptureStdout();
        Loaddata(path.c_str());
        testing::internal::GetCapturedStdout();
        screen.clear();
    }
    /* One re-read of `text`; returns its standard output. */
    std::string reread(const std::string &text, std::string *err = nullptr)
    {
        write_file(text);
        // Both streams are captured around one re-read; standard error goes to the caller only on
        // request, and standard output is returned for ntimes() to parse.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ReLoaddata(path.c_str());
        std::string e = testing::internal::GetCapturedStderr();
        if (err)
            *err = e;
        return testing::internal::GetCapturedStdout();
    }
};

// Requires the whole output to be exactly one "Ntimes = N" line and returns N; if nothing parses,
// it returns -1 and the first expectation fails.
int ntimes(const std::string &out)
{
    int n = -1;
    EXPECT_EQ(std::sscanf(out.c_str(), "Ntimes = %d\n", &n), 1) << out;
    EXPECT_EQ(out, "Ntimes = " + std::to_string(n) + "\n");
    return n;
}

// The view fields set here are checked after the re-read to show that growth alone leaves scales,
// offset and cursor in place.
TEST_F(Reread, GrownFileGainsItsCompleteLinesOnly)
{
    load(fixture("reread_start.txt"));
    ASSERT_EQ(d.nr, 3);
    const auto scale = bc.scale;
    bc.xoff = 1;
    bc.cursor = 2;

    std::string grown = fixture("reread_grown.txt");
    reread(grown);
    EXPECT_EQ(d.nr, 4);               /* "40.0 999 99" has no line feed yet */
    EXPECT_EQ(d.nc, 4);
    EXPECT_EQ(d.t[3], 30.0);
    EXPECT_EQ(d.r_raw[0][1], 220);
    EXPECT_EQ(d.r_raw[2][2], 30);
    EXPECT_EQ(d.r_raw[3][3], 8);
    EXPECT_EQ(bc.scale, scale);       /* view and scales stay */
    EXPECT_EQ(bc.xoff, 1);
    EXPECT_EQ(bc.cursor, 2);

    // Appending only the line feed completes "40.0 999 99", giving a fifth sample with two values;
    // the absent third count reads as 0.
    reread(grown + "\n");             /* the line feed arrives */
    EXPECT_EQ(d.nr, 5);
    EXPECT_EQ(d.r_raw[0][4], 999);
    EXPECT_EQ(d.r_raw[1][4], 99);
    EXPECT_EQ(d.r_raw[2][4], 0.0);    /* missing counts */
}

// Each case is checked in the counts, the reduced copy and the shown array, so re-read must copy
// the parsed value unchanged through all three.
TEST_F(Reread, CountsKeepFractionsAndExponentsAsAtLoad)
{
    load(fixture("reread_start.txt"));
    reread(fixture("reread_fraction.txt"));
    ASSERT_EQ(d.nr, 2);
    const struct { int k, j; double v; } cases[] = {
        {0, 0, 123.7}, {1, 0, 1500.0}, {2, 0, 7.0}, {3, 0, 5.0},
        {0, 1, -2.25}, {1, 1, 0.1}, {2, 1, 0.5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(d.r_raw[c.k][c.j], c.v) << c.k << "," << c.j;
        EXPECT_EQ(d.r_red[c.k][c.j], c.v);
        EXPECT_EQ(d.r[c.k][c.j], c.v);
    }
    EXPECT_EQ(d.t[1], 10.5);

    /* The same file loaded first gives the very same numbers. */
    const auto reread_raw = d.r_raw;
    load(fixture("reread_fraction.txt"));
    for (int k = 0; k < 4; k++)
        for (int j = 0; j < 2; j++)
            EXPECT_EQ(d.r_raw[k][j], reread_raw[k][j]);
}

// The counter rises by one per call, including the empty file that keeps the old data, so four
// calls give first to first + 3.
TEST_F(Reread, NtimesNumbersEveryCall)
{
    const std::string text = fixture("reread_start.txt");
    load(text);
    const int first = ntimes(reread(text));
    EXPECT_GE(first, 1);
    EXPECT_EQ(ntimes(reread(text)), first + 1);
    std::string err;
    EXPECT_EQ(ntimes(reread("", &err)), first + 2);   /* counted even when kept */
    EXPECT_EQ(ntimes(reread(text)), first + 3);
}

// Every extra state is set before the re-read: sky subtracted, deletion marks, a spectrum value
// and -1 in every shown first sample; afterwards the marks are back to -1, the reduced values
// equal the counts and the shown array matches the mode's source.
TEST_F(Reread, StartsAgainFromCountsAndRefillsTheShownVersion)
{
    const std::string text = fixture("reread_start.txt");
    struct { int mode; const char *name; } modes[] = {
        {RAW, "raw"}, {REDUCED, "reduced"}, {TRANSFORMED, "transformed"}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.name);
        load(text);
        bc.kindofdisplay = m.mode;
        ASSERT_EQ(add_sky(), 1);
        d.del[0][1] = d.del[2][0] = 1;
        d.r_ft[1][2] = 4242;          /* a curve never transformed */
        for (auto &c : d.r)
            c[0] = -1;
        reread(text);
        EXPECT_EQ(sky_flag, 0);
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(d.del[k][0], -1);
            EXPECT_EQ(d.del[k][1], -1);
            EXPECT_EQ(d.r_red[k][0], d.r_raw[k][0]);
        }
        // A curve with no spectrum keeps its r_ft values through the re-read.
        EXPECT_EQ(d.r_ft[1][2], 4242);
        const auto &shown = m.mode == RAW ? d.r_raw : m.mode == REDUCED ? d.r_red : d.r_ft;
        for (int k = 0; k < 4; k++)
            for (int j = 0; j < d.nr; j++)
                EXPECT_EQ(d.r[k][j], shown[k][j]) << k << "," << j;
        // Only a cleared flag lets subtract_sky refuse with 0, which confirms the re-read undid
        // the subtraction.
        EXPECT_EQ(subtract_sky(), 0);  /* the flag told the truth */
    }
}

TEST_F(Reread, DivisionsAreRepeatedOnTheFreshCounts)
{
    load(fixture("reread_start.txt"));
    bc.kindofdisplay = REDUCED;
    d.divide[0] = {0, 0, 1, 1};       /* curve 0 divided by curve 1 */
    d.divide[2] = {1, 1, 0, 0};       /* curve 2 by the sky, mark set */
    d.divide[3] = {0, 1, 1, 1};       /* a choice without its own mark */

    // With reducing 1 the divisions are redone on the new counts; with 0 the reduced values stay
    // equal to the raw counts.
    struct { short reducing; bool divided; } cases[] = {{1, true}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reducing);
        d.reducing = c.reducing;
        reread(fixture("reread_grown.txt"));
        ASSERT_EQ(d.nr, 4);
        /* curve 1 over 4 samples: 10, 20, 30, 40; mean 25, n = 1 */
        const double t0 = 110.0 / 10 * 25, t3 = 440.0 / 40 * 25;
        EXPECT_DOUBLE_EQ(d.r_red[0][0], c.divided ? t0 : 110);
        EXPECT_DOUBLE_EQ(d.r_red[0][3], c.divided ? t3 : 440);
        // Curve 2 at sample 1 is 20 divided by 6, the comparison's value there, times 6.5, its
        // mean.
        EXPECT_DOUBLE_EQ(d.r_red[2][1], c.divided ? 20.0 / 6 * 6.5 : 20);
        EXPECT_EQ(d.r_red[3], d.r_raw[3]);
        EXPECT_EQ(d.r[0], d.r_red[0]);
    }
}

// A comparison whose sum is zero leaves only the dependent curve undivided and reports "#00" on
// standard error; reducing stays 1, so the next re-read with usable data divides again.
TEST_F(Reread, ZeroComparisonSumLeavesThatCurveUndivided)
{
    load(fixture("reread_start.txt"));
    bc.kindofdisplay = REDUCED;
    d.reducing = 1;
    d.divide[0] = {0, 0, 0, 1};
    d.divide[3] = {1, 1, 1, 0};
    d.divide[3][0] = 0;               /* the sky divided by curve 0 */
    std::string err;
    reread(fixture("reread_zerosum.txt"), &err);
    EXPECT_NE(err.find("#00"), std::string::npos) << err;
    EXPECT_EQ(d.r_red[0], d.r_raw[0]);           /* left as counts */
    EXPECT_NE(d.r_red[3][0], d.r_raw[3][0]);     /* the other still divided */
    EXPECT_EQ(d.r[0], d.r_red[0]);
    EXPECT_EQ(d.reducing, 1);                    /* the next re-read tries again */
    reread(fixture("reread_start.txt"), &err);
    EXPECT_NE(d.r_red[0][0], d.r_raw[0][0]);
}

// None of these texts yields usable rows; each one reports on standard error and leaves nr, nc,
// times and every array exactly as before, until a valid file replaces them.
TEST_F(Reread, EmptiedFileKeepsTheOldData)
{
    load(fixture("reread_start.txt"));
    reread(fixture("reread_grown.txt"));
    const auto raw = d.r_raw, shown = d.r;
    const auto t = d.t;
    const char *emptied[] = {"", "   \n0.0 1 2 3 4\n", "\n", "12 13 14"};
    for (const char *text : emptied) {
        SCOPED_TRACE(text);
        std::string err;
        reread(text, &err);
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(d.nr, 4);
        EXPECT_EQ(d.nc, 4);
        EXPECT_EQ(d.r_raw, raw);
        EXPECT_EQ(d.r, shown);
        EXPECT_EQ(d.t, t);
    }
    reread(fixture("reread_start.txt"));          /* back again */
    EXPECT_EQ(d.nr, 3);
    EXPECT_EQ(d.r_raw[2][2], 50);
}

// The curve count can fall below the first load's four and rise back to it, but never above it.
TEST_F(Reread, CurvesBeyondTheFirstLoadAreIgnored)
{
    load(fixture("reread_start.txt"));
    reread(fixture("reread_morecurves.txt"));
    EXPECT_EQ(d.nc, 4);
    EXPECT_EQ(d.r_raw.size(), 4u);
    EXPECT_EQ(d.nr, 4);
    EXPECT_EQ(d.r_raw[3][3], 8);
    EXPECT_EQ(d.r_raw[2][3], 60);

    /* fewer curves: the last ones drop out until they come back */
    reread("0 1 2\n1 3 4\n");
    EXPECT_EQ(d.nc, 2);
    EXPECT_EQ(d.nr, 2);
    EXPECT_EQ(d.r_raw[1][1], 4);
    reread(fixture("reread_start.txt"));
    EXPECT_EQ(d.nc, 4);
    EXPECT_EQ(d.r_raw[3][2], 7);
}

// MAXPTS + 7 rows of five columns, time j and curve 0 at j + 1, force each per-sample array past
// its first size; new samples are present, del -1.
TEST_F(Reread, ArraysGrowBeyondTheirFirstSize)
{
    load(fixture("reread_start.txt"));
    const int n = MAXPTS + 7;
    std::string text;
    for (int j = 0; j < n; j++)
        text += std::to_string(j) + " " + std::to_string(j + 1) + " 1 2 3\n";
    reread(text);
    ASSERT_EQ(d.nr, n);
    EXPECT_GE(d.t.size(), static_cast<size_t>(n));
    EXPECT_GE(d.freq.size(), static_cast<size_t>(n));
    for (int k = 0; k < 4; k++) {
        EXPECT_GE(d.r[k].size(), static_cast<size_t>(n));
        EXPECT_GE(d.r_ft[k].size(), static_cast<size_t>(n));
        EXPECT_GE(d.del[k].size(), static_cast<size_t>(n));
    }
    EXPECT_EQ(d.t[n - 1], n - 1);
    EXPECT_EQ(d.r_raw[0][n - 1], n);
    EXPECT_EQ(d.del[3][n - 1], -1);
}

// The re-read copies select into oselect; the r_ft[0] row stays equal to its value before, while
// curve 1's row differs from its reduced values.
TEST_F(Reread, SpectraAreRecomputedForTransformedCurvesOnly)
{
    load(fixture("reread_start.txt"));
    d.transforming = 1;
    d.transform[1] = 0;
    bc.select = 3;
    bc.oselect = -1;
    const auto ft0 = d.r_ft[0];
    reread(fixture("reread_grown.txt"));
    EXPECT_EQ(bc.select, 3);
    EXPECT_EQ(bc.oselect, 3);
    EXPECT_EQ(d.r_ft[0], ft0);
    EXPECT_DOUBLE_EQ(d.freq[0], 1.0 / 30 * 0.5);
    EXPECT_NE(d.r_ft[1][0], d.r_red[1][0]);
}

// The file is gone when ReLoaddata starts and returns 1.5 s later from another thread, so the call
// must wait and then read the grown file; join precedes the check so the writer has finished.
TEST_F(Reread, FileMissingForAWhileIsFoundAgain)
{
    const std::string text = fixture("reread_start.txt");
    load(text);
    std::remove(path.c_str());
    std::thread back([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        write_file(fixture("reread_grown.txt"));
    });
    testing::internal::CaptureStdout();
    ReLoaddata(path.c_str());
    testing::internal::GetCapturedStdout();
    back.join();
    EXPECT_EQ(d.nr, 4);
}

TEST(RereadDeathTest, FileThatStaysMissingEndsTheProgram)
{
    // The threadsafe style runs the death test in a re-executed process, so the waiting and the
    // exit with status 1 cannot disturb this one.
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    EXPECT_EXIT(ReLoaddata("/nonexistent/flick_reread_missing"),
                testing::ExitedWithCode(1), " Cannot find file");
}

}  // namespace
