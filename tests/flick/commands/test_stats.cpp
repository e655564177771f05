/*
 * Scatter between mark and cursor, and the saved curve files.
 */
#include <gtest/gtest.h>  /* before the X headers, whose macros clash */

#include "scratch.h"
#include "screen_log.h"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

/* A store of nc curves and nr samples; curve j holds values[i] + 100 j. */
void make_store(int nc, const std::vector<double> &values)
{
    // make_records sizes the store; times run 1000, 1001, ... and frequencies 0, 0.5, ..., which
    // serve as the x column of the saved lines below.
    make_records(nc, static_cast<int>(values.size()));
    for (int i = 0; i < d.nr; i++) {
        d.t[i] = 1000.0 + i;
        d.freq[i] = 0.5 * i;
    }
    // Writes r directly; tests that need the same values on every curve set r_raw and call
    // refresh_views instead.
    for (int j = 0; j < nc; j++)
        for (int i = 0; i < d.nr; i++)
            d.r[j][i] = values[i] + 100.0 * j;
}

std::vector<double> ramp(int n)
{
    std::vector<double> v(n);
    // Values 1 to n, so ramp(4) is {1, 2, 3, 4}.
    for (int i = 0; i < n; i++)
        v[i] = i + 1;
    return v;
}

} // namespace

TEST(StatsRms, SampleDeviationOfOneToFour)
{
    // The stretch 0..3 holds 1, 2, 3, 4: mean 2.5, squared deviations sum to 2.25 + 0.25 + 0.25 +
    // 2.25 = 5, divided by n - 1 = 3 gives sqrt(5/3) = 1.290994.
    make_store(1, {1, 2, 3, 4, 9});
    bc.select = 0;
    bc.mark = 0;
    bc.cursor = 4;  /* the cursor sample (9) is not in the stretch */
    testing::internal::CaptureStdout();
    double s = rms(viewer);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(s, std::sqrt(5.0 / 3.0), 1e-12);
    EXPECT_EQ(out, "First 0 Last 4 Used 4 1.290994 2.500000 1.936492\n");
    // A successful measurement writes only to the terminal and leaves the bottom strip empty.
    EXPECT_TRUE(screen.texts("bottom").empty());
}

TEST(StatsRms, StretchLeavesOutDeletedSamples)
{
    // Each case lists the samples deleted on curve 1 and how many of samples 10..19 remain.
    struct Case { std::vector<int> deleted; int used; };
    const Case cases[] = {
        {{}, 10},
        {{15}, 9},
        {{9, 20, 25}, 10},     /* outside 10..19: no effect */
        {{10, 19}, 8},         /* both ends of the stretch */
    };
    for (const auto &k : cases) {
        make_store(2, ramp(40));
        bc.select = 1;
        bc.mark = 10;
        bc.cursor = 20;
        for (int i : k.deleted)
            d.del[1][i] = 1;
        d.del[0][12] = 1;       /* marks of another curve do not count */
        testing::internal::CaptureStdout();
        rms(viewer);
        std::string out = testing::internal::GetCapturedStdout();
        char want[64];
        // Only the leading fields are compared, since the statistics change with what is left out.
        std::snprintf(want, sizeof want, "First 10 Last 20 Used %d ", k.used);
        EXPECT_EQ(out.rfind(want, 0), 0u) << out;
    }
}

TEST(StatsRms, RefusesWithoutCurveOrWithTooFewSamples)
{
    struct Case { int select, mark, cursor; const char *msg; };
    // The second case gives no sample because mark equals cursor, the third one sample, the fourth
    // a reversed stretch, and the fifth only sample 9 of a ten-sample store, the cursor 30 lying
    // beyond it.
    const Case cases[] = {
        {-1, 0, 5, "Need to select a curve before you measure the scatter!"},
        {0, 3, 3, "Need two or more points from the mark up to the cursor!"},
        {0, 3, 4, "Need two or more points from the mark up to the cursor!"},
        {0, 6, 2, "Need two or more points from the mark up to the cursor!"},
        {0, 9, 30, "Need two or more points from the mark up to the cursor!"},
    };
    for (const auto &k : cases) {
        make_store(1, ramp(10));
        bc.select = k.select;
        bc.mark = k.mark;
        bc.cursor = k.cursor;
        // A marker value: a refusal must leave the stored scatter alone.
        d.rms = 7.5;
        testing::internal::CaptureStdout();
        double s = rms(viewer);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_LT(s, 0.0);
        // A refusal goes both to the terminal and to the bottom strip, and returns a negative
        // value.
        EXPECT_EQ(out, std::string(k.msg) + "\n");   /* the strip and the terminal */
        EXPECT_EQ(screen.last_bottom(), k.msg);
        EXPECT_EQ(d.rms, 7.5);
    }
}

TEST(StatsRms, TwoUsableSamplesAmongDeletedOnesAreEnough)
{
    // Samples 2 and 3 are deleted, leaving 5 and 7: mean 6, deviations of 1 each, sum 2 divided by
    // 1 gives sqrt(2).
    make_store(1, {5, 7, 100, 6});
    bc.select = 0;
    bc.mark = 0;
    bc.cursor = 4;
    d.del[0][2] = 1;
    d.del[0][3] = 1;
    testing::internal::CaptureStdout();
    double s = rms(viewer);
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(s, std::sqrt(2.0), 1e-12);
}

/* A value that is not a finite number is left out like a deleted one:
 * 1 and 3 remain, mean 2, scatter sqrt(2). */
TEST(StatsRms, NonFiniteValuesAreLeftOut)
{
    make_store(1, {1, INFINITY, 3});
    bc.select = 0;
    bc.mark = 0;
    bc.cursor = 3;
    testing::internal::CaptureStdout();
    double s = rms(viewer);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NEAR(s, std::sqrt(2.0), 1e-15);
    // Used 2 counts only the finite values.
    EXPECT_EQ(out, "First 0 Last 3 Used 2 1.414214 2.000000 1.414214\n");
}

class StatsSave : public testing::Test {
protected:
    std::string file = scratch::path("out.dat");
    // feed_stdin replaces stdin; reopening it on /dev/null leaves no queued answers for the next
    // test.
    void TearDown() override { std::freopen("/dev/null", "r", stdin); }
    /* runs save_data with `input` on stdin; returns what it printed */
    std::string save(const std::string &input)
    {
        scratch::feed_stdin(input);
        testing::internal::CaptureStdout();
        // The tests expect 0 here even when a name is refused or a write fails; what it prints to
        // stdout is each name it read.
        EXPECT_EQ(save_data(viewer), 0);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(StatsSave, OneCurveFormByteForByte)
{
    // The values in r are replaced from r_raw by refresh_views below, so both curves hold 987.25,
    // 1.5 and -2e-9.
    make_store(2, {987.25, 1.5, -2e-9});
    d.t[0] = 1234.5;
    // Sample 1 of the selected curve 1 is deleted and gives no line, while the deletion on curve 0
    // at sample 2 is ignored.
    d.del[1][1] = 1;        /* deleted: no line */
    d.del[0][2] = 1;        /* marks of another curve do not count */
    bc.select = 1;
    for (int j = 0; j < 2; j++)
        d.r_raw[j] = {987.25, 1.5, -2e-9};
    refresh_views(d);
    std::string out = save(file + "\n");
    EXPECT_EQ(out, file + "\n");
    // The time in %15.7f form, 1234.5 from d.t[0] and 1002 from make_store, then the value in %e
    // form.
    EXPECT_EQ(scratch::slurp(file),
              "   1234.5000000 9.872500e+02\n"
              "   1002.0000000 -2.000000e-09\n");
    // The strip shows the prompt, an empty text once the name is read, then the confirmation.
    EXPECT_EQ(screen.texts("bottom"),
              (std::vector<std::string>{"Output filename = ", "",
                                        "Saved 2 lines to " + file}));
}

TEST_F(StatsSave, SaveIsConfirmedWithTheNameAndTheLinesOfTheFile)
{
    /* The count on the strip is that of the file as written, the prompt
     * gone: one curve, all curves, and a curve with every sample deleted. */
    struct Case { const char *name; int select; std::vector<int> deleted; };
    const Case cases[] = {
        {"one curve", 1, {3, 7}},
        {"all curves", -1, {2, 5, 11}},
        {"nothing left", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        make_store(2, ramp(12));
        // In the all-curves form the deletions go on curve 1; a sample deleted there drops out of
        // every line.
        for (int i : k.deleted)
            d.del[k.select < 0 ? 1 : k.select][i] = 1;
        bc.select = k.select;
        save(file + "\n");
        std::string text = scratch::slurp(file);
        long lines = std::count(text.begin(), text.end(), '\n');
        // Twelve samples less those deleted: 10, 9 and 0 lines, the last confirmed as "Saved 0
        // lines".
        EXPECT_EQ(lines, 12 - static_cast<long>(k.deleted.size()));
        EXPECT_EQ(screen.last_bottom(), "Saved " + std::to_string(lines)
                                            + (lines == 1 ? " line to " : " lines to ") + file);
        EXPECT_EQ(screen.texts("bottom").front(), "Output filename = ");
    }
}

TEST_F(StatsSave, AllCurvesFormLeavesOutSamplesDeletedInAnyCurve)
{
    // The zero values in r are replaced from r_raw by refresh_views.
    make_store(2, {0, 0, 0, 0});
    d.t[0] = 1234.5;
    d.r_raw[0] = {987.25, 1, 2, 3};
    d.r_raw[1] = {12.5, 4, 5, 6};
    refresh_views(d);
    // Sample 1 is deleted in curve 0 and sample 2 in curve 1, and sample 3 is marked -1 and
    // present, so only samples 0 and 3 remain; each value is followed by a blank.
    d.del[0][1] = 1;
    d.del[1][2] = 1;
    d.del[1][3] = -1;       /* restored: present */
    // Leading blanks are skipped and only the first word is taken as the name.
    save("  " + file + " trailing words\n");
    EXPECT_EQ(scratch::slurp(file),
              "   1234.5000000 9.872500e+02 1.250000e+01 \n"
              "   1003.0000000 3.000000e+00 6.000000e+00 \n");
}

TEST_F(StatsSave, XColumnFollowsTheDisplayMode)
{
    /* In TRANSFORMED mode a curve whose spectrum was refused shows its
     * values against the times.  A spectrum's points are frequencies: the
     * deletion of sample 0 does not take its first point away. */
    struct Case { int mode; short spectrum; const char *want; };
    const Case cases[] = {
        {RAW, 1, "   1001.0000000 2.000000e+00\n"},
        {REDUCED, 1, "   1001.0000000 2.000000e+00\n"},
        {TRANSFORMED, 1, "      0.0000000 1.000000e+00\n      0.5000000 2.000000e+00\n"},
        {TRANSFORMED, 0, "   1001.0000000 2.000000e+00\n"},
    };
    for (const auto &k : cases) {
        make_store(1, {1, 2});
        // Sample 0 is deleted, so the time rows show only sample 1 at 1001, while the spectrum row
        // keeps both frequencies 0 and 0.5.
        d.del[0][0] = 1;
        d.ft_shown.assign(1, k.spectrum);
        bc.select = 0;
        bc.kindofdisplay = k.mode;
        save(file + "\n");
        EXPECT_EQ(scratch::slurp(file), k.want) << k.mode;
    }
}

TEST_F(StatsSave, NonFiniteValuesPrintAsTheLibraryDoes)
{
    make_store(1, {NAN, INFINITY, -INFINITY});
    bc.select = 0;
    save(file + "\n");
    char want[200];
    // The expected text is built with the same formats, so it matches whatever spelling of nan and
    // inf the C library uses.
    std::snprintf(want, sizeof want, "%15.7lf %le\n%15.7lf %le\n%15.7lf %le\n",
                  1000.0, (double)NAN, 1001.0, (double)INFINITY, 1002.0,
                  -(double)INFINITY);
    EXPECT_EQ(scratch::slurp(file), want);
}

TEST_F(StatsSave, OverlongNameIsRefusedAndThePromptComesBack)
{
    make_store(1, {3});
    bc.select = 0;
    // 127 x's after "/tmp/" make 132 characters, one over the limit.
    std::string longname = "/tmp/" + std::string(127, 'x');   /* 132 chars */
    std::string out = save(longname + "\n" + file + "\n");
    EXPECT_EQ(out, file + "\n");
    EXPECT_EQ(scratch::slurp(file), "   1000.0000000 3.000000e+00\n");
    // The refused name is never created.
    EXPECT_NE(access(longname.c_str(), F_OK), 0);
    auto texts = screen.texts("bottom");
    // The prompt, the refusal with the prompt again, the cleared text, then the confirmation.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Output filename = ");
    EXPECT_EQ(texts[1], "File name longer than 131 characters. Output filename = ");
    EXPECT_EQ(texts[3], "Saved 1 line to " + file);
}

TEST_F(StatsSave, NameOf131CharactersIsAccepted)
{
    make_store(1, {3});
    bc.select = 0;
    std::string dir = scratch::path("");
    // Pads the scratch folder's path to exactly 131 characters, the longest accepted; this needs
    // the folder path itself to be shorter.
    std::string name = dir + std::string(131 - dir.size(), 'y');
    ASSERT_EQ(name.size(), 131u);
    std::string out = save(name + "\n");
    EXPECT_EQ(out, name + "\n");
    EXPECT_EQ(scratch::slurp(name), "   1000.0000000 3.000000e+00\n");
}

TEST_F(StatsSave, UnwritablePathBringsThePromptBackWithTheReason)
{
    make_store(1, {3});
    bc.select = 0;
    // A folder that does not exist makes the open fail with "No such file or directory".
    std::string bad = "/nonexistent-dir/sub/out.dat";
    testing::internal::CaptureStderr();
    std::string out = save(bad + "\n" + file + "\n");
    std::string err = testing::internal::GetCapturedStderr();
    // Both names are echoed: the bad one and the one that worked.
    EXPECT_EQ(out, bad + "\n" + file + "\n");
    EXPECT_EQ(scratch::slurp(file), "   1000.0000000 3.000000e+00\n");
    EXPECT_EQ(screen.texts("bottom"),
              (std::vector<std::string>{"Output filename = ",
                                        "Cannot write there: No such file or directory. "
                                        "Output filename = ",
                                        "", "Saved 1 line to " + file}));
    // The terminal error names the path, while the strip gives only the reason.
    EXPECT_EQ(err, "Cannot write " + bad + ": No such file or directory\n");
}

TEST_F(StatsSave, EndOfInputAbandonsTheSave)
{
    // Immediate end of input, and blank lines followed by end of input: blank lines are not taken
    // as names.
    const char *inputs[] = {"", "   \n\n", };
    for (const char *in : inputs) {
        make_store(1, {3});
        bc.select = 0;
        std::string out = save(in);
        EXPECT_EQ(out, "No file name read: nothing saved\n");
        EXPECT_EQ(screen.last_bottom(), "No file name read: nothing saved");
    }
    /* after a refused name, end of input ends the dialogue as well */
    make_store(1, {3});
    save("/nonexistent-dir/x\n");
    // The prompt, the refusal with the prompt, then the abandon message: end of input ends the
    // dialogue after a refusal too.
    EXPECT_EQ(screen.count("bottom"), 3);
    EXPECT_EQ(screen.last_bottom(), "No file name read: nothing saved");
}

TEST_F(StatsSave, ExistingFileIsOverwritten)
{
    // The old text is longer than the new, so any leftover tail would show in the comparison.
    std::ofstream(file) << "old contents that are longer than the new ones\n";
    make_store(1, {3});
    bc.select = 0;
    save(file + "\n");
    EXPECT_EQ(scratch::slurp(file), "   1000.0000000 3.000000e+00\n");
}

/* Names in the folder of `path` that start with "." and its leaf: the
 * temporary files of a save. */
std::vector<std::string> leftovers(const std::string &path)
{
    // The folder keeps its trailing slash and the prefix is the leaf with a dot in front, so
    // "/a/out.dat" gives "/a/" and ".out.dat".
    std::size_t slash = path.rfind('/');
    std::string folder = path.substr(0, slash + 1);
    std::string prefix = "." + path.substr(slash + 1);
    std::vector<std::string> found;
    DIR *dir = opendir(folder.c_str());
    if (dir == nullptr)
        return found;
    // Every entry whose name starts with the prefix is collected.
    while (dirent *e = readdir(dir))
        if (std::string(e->d_name).rfind(prefix, 0) == 0)
            found.push_back(e->d_name);
    closedir(dir);
    return found;
}

TEST_F(StatsSave, NameIsTheEndOfTheDialogue)
{
    /* The words after an accepted name never answer a later question. */
    make_store(1, {3});
    bc.select = 0;
    // One line with the name and an extra word, then a second line for the second save.
    scratch::feed_stdin(file + " abc\nsecond\n");
    testing::internal::CaptureStdout();
    save_data(viewer);
    save_data(viewer);
    std::string out = testing::internal::GetCapturedStdout();
    // The second save reads "second", not the leftover "abc".
    EXPECT_EQ(out, file + "\nsecond\n");
    // No file named abc is made in the working folder.
    EXPECT_NE(access("abc", F_OK), 0);
    // The second save wrote a file named "second" in the working folder; it is removed here.
    std::remove("second");
}

TEST_F(StatsSave, DeviceIsWrittenInPlaceAndItsFailureIsReported)
{
    make_store(1, {3});
    bc.select = 0;
    testing::internal::CaptureStderr();
    // /dev/full takes no data, so the write fails with "No space left on device".
    save("/dev/full\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(screen.last_bottom(), "Save failed: No space left on device");
    EXPECT_EQ(err, "Save to /dev/full failed: No space left on device\n");
    struct stat sb;
    ASSERT_EQ(stat("/dev/full", &sb), 0);
    // It is still a character device: it was written in place, not replaced by a new file.
    EXPECT_TRUE(S_ISCHR(sb.st_mode));
    // No temporary file was left beside it.
    EXPECT_TRUE(leftovers("/dev/full").empty());

    /* a device that takes the data: the save is confirmed */
    screen.clear();
    save("/dev/null\n");
    EXPECT_EQ(screen.last_bottom(), "Saved 1 line to /dev/null");
}

TEST_F(StatsSave, WriteThatFailsPartWayLeavesTheOldFileAsItWas)
{
    const std::string old = "old contents\n";
    std::ofstream(file) << old;
    // Three curves over 2000 samples, far more than the 8192-byte size limit set in the child.
    make_store(3, ramp(2000));          /* about 100 kB of lines */
    // Fed before EXPECT_EXIT so the child inherits the input.
    scratch::feed_stdin(file + "\n");
    /* in a child: the size limit must not reach the test's own files */
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim;
            lim.rlim_cur = lim.rlim_max = 8192;
            setrlimit(RLIMIT_FSIZE, &lim);
            save_data(viewer);
            std::exit(screen.last_bottom()
                              == "Save failed: File too large; the old file is as it was"
                          ? 0 : 1);
        },
        testing::ExitedWithCode(0), "Save to .* failed: File too large");
    // The parent still sees the old contents and no temporary file, so the failed write never
    // replaced the file.
    EXPECT_EQ(scratch::slurp(file), old);
    EXPECT_TRUE(leftovers(file).empty());
}

TEST_F(StatsSave, ReplacementKeepsTheModeAndTheLink)
{
    std::ofstream(file) << "old\n";
    // A mode unlike what a new file would get, so keeping it is visible.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    std::string link = scratch::path("link.dat");
    std::remove(link.c_str());
    // Saving through the link must replace the target and leave the link a link.
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    make_store(1, {3});
    bc.select = 0;
    save(link + "\n");
    struct stat sb;
    ASSERT_EQ(lstat(link.c_str(), &sb), 0);
    EXPECT_TRUE(S_ISLNK(sb.st_mode));
    ASSERT_EQ(stat(file.c_str(), &sb), 0);
    // The replacement kept the old mode 0640.
    EXPECT_EQ(sb.st_mode & 07777, 0640u);
    EXPECT_EQ(scratch::slurp(file), "   1000.0000000 3.000000e+00\n");
    EXPECT_TRUE(leftovers(file).empty());
    std::remove(link.c_str());

    /* a new file gets the mode fopen would give it */
    std::remove(file.c_str());
    // With umask 022 a new file gets 0666 & ~022 = 0644.
    mode_t mask = umask(022);
    save(file + "\n");
    // The process mask is restored before the checks so later tests are unaffected.
    umask(mask);
    ASSERT_EQ(stat(file.c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 07777, 0644u);
}
