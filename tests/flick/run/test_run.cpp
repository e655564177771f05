/*
 * The run alone, with no screen and no terminal: what the load refuses
 * and what it says, what a re-read tells of what changed, the spectra of
 * curves named by number, the reduction's refusals, and which points are
 * present in which version.
 */
#include <gtest/gtest.h>

#include "run_log.h"
#include "scratch.h"

#include <string>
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

} // namespace
