/* Live re-read: a file that grows, changes or empties while the viewer
 * runs. */
#include <gtest/gtest.h>

#include "scratch.h"
#include "screen_log.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string fixture(const char *name)
{
    // Reads a file from the FLICK_TEST_DATA folder whole, so each test starts from a known text.
    return scratch::slurp(std::string(FLICK_TEST_DATA) + "/" + name);
}

class Reread : public testing::Test {
protected:
    // Every load and re-read in this fixture goes through this one scratch file, so a later write
    // replaces what an earlier test step left there.
    std::string path = scratch::path("live.txt");

    void write_file(const std::string &text) { scratch::write("live.txt", text); }
    /* First load of `text`, its echo swallowed. */
    void load(const std::string &text)
    {
        // Resets the records first, so the load cannot keep deletions, divisions or flags left by
        // an earlier case of a looping test.
        reset_records();
        write_file(text);
        testing::internal::CaptureStdout();
        Loaddata(path.c_str());
        testing::internal::GetCapturedStdout();
        // Clears the recorded screen after the first load, so later checks of the bottom strip see
        // only what the re-reads wrote.
        screen.clear();
    }
    /* One re-read of the file as it stands, without writing it. */
    void reread_missing(std::string *err)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Leaves the file as it stands, so a removed file or a FIFO put at the path is what the
        // re-read meets; standard error goes to *err and standard output is thrown away.
        ReLoaddata(path.c_str());
        *err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
    }
    /* One re-read of `text`; returns its standard output. */
    std::string reread(const std::string &text, std::string *err = nullptr)
    {
        write_file(text);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // Standard error is captured on every re-read, even when the caller passes no err, so
        // warnings about emptied files never reach the test log.
        ReLoaddata(path.c_str());
        std::string e = testing::internal::GetCapturedStderr();
        if (err)
            *err = e;
        return testing::internal::GetCapturedStdout();
    }
};

// Parses the re-read's standard output, which must be exactly one "Ntimes = <n>" line and nothing
// else; if the parse fails, -1 comes back and the EXPECT records the failure.
int ntimes(const std::string &out)
{
    int n = -1;
    EXPECT_EQ(std::sscanf(out.c_str(), "Ntimes = %d\n", &n), 1) << out;
    EXPECT_EQ(out, "Ntimes = " + std::to_string(n) + "\n");
    return n;
}

TEST_F(Reread, GrownFileGainsItsCompleteLinesOnly)
{
    load(fixture("reread_start.txt"));
    ASSERT_EQ(d.nr, 3);
    const auto scale = bc.scale;
    // A shifted view and a moved cursor, set before the re-read, so the checks below can show the
    // view survives it.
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

    // The same text with its last line feed added now yields the fifth sample, so an unterminated
    // last line is held back rather than dropped.
    reread(grown + "\n");             /* the line feed arrives */
    EXPECT_EQ(d.nr, 5);
    EXPECT_EQ(d.r_raw[0][4], 999);
    EXPECT_EQ(d.r_raw[1][4], 99);
    EXPECT_EQ(d.r_raw[2][4], 0.0);    /* missing counts */
}

TEST_F(Reread, CountsKeepFractionsAndExponentsAsAtLoad)
{
    load(fixture("reread_start.txt"));
    reread(fixture("reread_fraction.txt"));
    ASSERT_EQ(d.nr, 2);
    // Each case is curve k, sample j and the value expected, covering fractions, exponents and
    // negative numbers.
    const struct { int k, j; double v; } cases[] = {
        {0, 0, 123.7}, {1, 0, 1500.0}, {2, 0, 7.0}, {3, 0, 5.0},
        {0, 1, -2.25}, {1, 1, 0.1}, {2, 1, 0.5},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(d.r_raw[c.k][c.j], c.v) << c.k << "," << c.j;
        // With no reduction or transform active, the reduced and shown copies must match the raw
        // counts exactly.
        EXPECT_EQ(d.r_red[c.k][c.j], c.v);
        EXPECT_EQ(d.r[c.k][c.j], c.v);
    }
    EXPECT_EQ(d.t[1], 10.5);

    /* The same file loaded first gives the very same numbers. */
    const auto reread_raw = d.r_raw;
    // A fresh load of the same text gives a reference, so the re-read's parse must match the first
    // load's parse number for number.
    load(fixture("reread_fraction.txt"));
    for (int k = 0; k < 4; k++)
        for (int j = 0; j < 2; j++)
            EXPECT_EQ(d.r_raw[k][j], reread_raw[k][j]);
}

TEST_F(Reread, NtimesNumbersEveryCall)
{
    const std::string text = fixture("reread_start.txt");
    load(text);
    const int first = ntimes(reread(text));
    EXPECT_GE(first, 1);
    EXPECT_EQ(ntimes(reread(text)), first + 1);
    std::string err;
    // An empty text keeps the old data (see EmptiedFileKeepsTheOldData), yet the counter still
    // goes up: first+2 after the first, second and this third re-read.
    EXPECT_EQ(ntimes(reread("", &err)), first + 2);   /* counted even when kept */
    EXPECT_EQ(ntimes(reread(text)), first + 3);
}

TEST_F(Reread, KeepsDeletionsAndTheSkyChoiceAndRefillsTheShownVersion)
{
    const std::string start = fixture("reread_start.txt");
    /* the same file, a file grown at its end, and one rewritten before it */
    const std::string texts[] = {start, start + "30.0 400 40 60 8\n",
                                 fixture("reread_grown.txt")};
    struct { int mode; const char *name; } modes[] = {
        {RAW, "raw"}, {REDUCED, "reduced"}, {TRANSFORMED, "transformed"}};
    // Three texts times three display modes make nine cases, and each starts again from a fresh
    // load of the start fixture.
    for (const auto &text : texts)
        for (const auto &m : modes) {
            SCOPED_TRACE(std::string(m.name) + " after " + text);
            load(start);
            bc.kindofdisplay = m.mode;
            ASSERT_EQ(add_sky(viewer), 1);
            // A del value of 1 marks a deleted sample and -1 marks a present one, as the checks
            // below expect.
            d.del[0][1] = d.del[2][0] = 1;
            reread(text);
            // The second re-read meets an unchanged file, so the kept state must also survive a
            // re-read that finds nothing new.
            reread(text);
            EXPECT_EQ(d.sky_flag, 1);
            EXPECT_EQ(d.del[0][1], 1);
            EXPECT_EQ(d.del[2][0], 1);
            EXPECT_EQ(d.del[0][0], -1);
            for (int j = 3; j < d.nr; j++)
                EXPECT_EQ(d.del[1][j], -1) << "a new sample starts present";
            for (int j = 0; j < d.nr; j++) {
                for (int k = 0; k < 3; k++)  /* stars: counts plus the sky */
                    EXPECT_EQ(d.r_red[k][j], d.r_raw[k][j] + d.r_raw[3][j]) << k << "," << j;
                EXPECT_EQ(d.r_red[3][j], d.r_raw[3][j]);
            }
            EXPECT_TRUE(d.r_ft[1].empty()) << "a curve never transformed";
            /* no spectrum: TRANSFORMED mode shows the reduced values */
            for (int k = 0; k < 4; k++)
                EXPECT_EQ(d.r[k].data(), m.mode == RAW ? d.r_raw[k].data() : d.r_red[k].data());
            // Subtracting the sky succeeds and brings reduced back to raw, which proves the sky
            // really was added after the re-reads.
            EXPECT_EQ(subtract_sky(viewer), 1);  /* the flag told the truth */
            EXPECT_EQ(d.r_red[0][1], d.r_raw[0][1]);
        }
}

TEST_F(Reread, DeletionsStayOnSamplesThatStillExist)
{
    load(fixture("reread_start.txt"));
    d.del[0][1] = d.del[1][2] = 1;
    // The cursor and mark sit on sample 2, which the shrunken file below no longer has.
    bc.cursor = bc.mark = 2;
    reread("0.0 100 10 10 5\n10.0 200 20 20 6\n");    /* shrinks to 2 */
    EXPECT_EQ(d.nr, 2);
    EXPECT_EQ(d.del[0][1], 1);
    // With two samples left, both are pulled back to the last index, 1; the one-line file further
    // down pulls them back to 0.
    EXPECT_EQ(bc.cursor, 1) << "the cursor stays on the data";
    EXPECT_EQ(bc.mark, 1);
    reread(fixture("reread_start.txt"));               /* sample 2 comes anew */
    EXPECT_EQ(d.nr, 3);
    EXPECT_EQ(d.del[0][1], 1);
    // The deletion on sample 2 was dropped when that sample vanished, so the sample comes back
    // present.
    EXPECT_EQ(d.del[1][2], -1);
    reread("0.0 100\n");
    EXPECT_EQ(bc.cursor, 0);
    EXPECT_EQ(bc.mark, 0);
}

TEST_F(Reread, AppendedLinesAreAddedAndARewriteIsSeen)
{
    load("# t a b\n1 10 20\n2 11 21\n");
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        // The comma in "3 12,22" is read as a separator (r_raw[1][2] becomes 22), and "4 13" has
        // no line feed, so only three samples are expected.
        out << "# a note\n3 12,22\n4 13";
    }
    testing::internal::CaptureStdout();
    ReLoaddata(path.c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(d.nr, 3);
    EXPECT_EQ(d.t[2], 3);
    EXPECT_EQ(d.r_raw[1][2], 22);
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        // Finishing the held line, " 23\n", turns it into sample 3 with values 13 and 23.
        out << " 23\n";
    }
    testing::internal::CaptureStdout();
    ReLoaddata(path.c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(d.nr, 4);
    EXPECT_EQ(d.r_raw[0][3], 13);
    EXPECT_EQ(d.r_raw[1][3], 23);

    /* longer, with a changed first sample: read whole again */
    reread("# t a b\n1 99 20\n2 11 21\n3 12 22\n4 13 23\n5 14 24\n");
    ASSERT_EQ(d.nr, 5);
    EXPECT_EQ(d.r_raw[0][0], 99);
    EXPECT_EQ(d.r_raw[1][4], 24);
    /* a last sample changed and one line added: read whole again */
    reread("# t a b\n1 99 20\n2 11 21\n3 12 22\n4 13 23\n5 14 77\n6 15 25\n");
    ASSERT_EQ(d.nr, 6);
    EXPECT_EQ(d.r_raw[1][4], 77);
    /* a new file under the same name */
    const std::string other = path + ".new";
    {
        std::ofstream out(other, std::ios::binary);
        out << "# t a b\n1 99 20\n2 11 21\n3 12 22\n4 13 23\n5 14 77\n6 15 25\n7 1 2\n";
    }
    // The rename puts a different file at the same path, and the re-read must still pick up its
    // seventh sample.
    ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    testing::internal::CaptureStdout();
    ReLoaddata(path.c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(d.nr, 7);
    EXPECT_EQ(d.r_raw[1][6], 2);
}

TEST_F(Reread, DivisionsAreRepeatedOnTheFreshCounts)
{
    // With reducing set, the divisions are applied again on the fresh counts; with reducing at 0
    // the counts stay as they are.
    struct { short reducing; bool divided; } cases[] = {{1, true}, {0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reducing);
        load(fixture("reread_start.txt"));
        bc.kindofdisplay = REDUCED;
        d.divide[0] = {0, 0, 1, 1};       /* curve 0 divided by curve 1 */
        d.divide[2] = {1, 1, 0, 0};       /* curve 2 by the sky, mark set */
        d.divide[3] = {0, 1, 1, 1};       /* a choice without its own mark */
        d.reducing = c.reducing;
        reread(fixture("reread_grown.txt"));
        ASSERT_EQ(d.nr, 4);
        /* curve 1 over 4 samples: 10, 20, 30, 40; mean 25, n = 1 */
        const double t0 = 110.0 / 10 * 25, t3 = 440.0 / 40 * 25;
        EXPECT_DOUBLE_EQ(d.r_red[0][0], c.divided ? t0 : 110);
        EXPECT_DOUBLE_EQ(d.r_red[0][3], c.divided ? t3 : 440);
        // Curve 2 sample 1 is 20 and the sky there is 6; the sky over 5, 6, 7, 8 has mean 6.5, so
        // the result is 20/6*6.5 ≈ 21.67.
        EXPECT_DOUBLE_EQ(d.r_red[2][1], c.divided ? 20.0 / 6 * 6.5 : 20);
        EXPECT_EQ(d.r_red[3], d.r_raw[3]);
        EXPECT_EQ(d.r[0], d.r_red[0]);
    }
}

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
    // The warning for a zero comparison sum must reach standard error, with "#00" in it.
    EXPECT_NE(err.find("#00"), std::string::npos) << err;
    EXPECT_EQ(d.r_red[0], d.r_raw[0]);           /* left as counts */
    EXPECT_NE(d.r_red[3][0], d.r_raw[3][0]);     /* the other still divided */
    EXPECT_EQ(d.r[0], d.r_red[0]);
    EXPECT_EQ(d.reducing, 1);                    /* the next re-read tries again */
    reread(fixture("reread_start.txt"), &err);
    EXPECT_NE(d.r_red[0][0], d.r_raw[0][0]);
}

TEST_F(Reread, EmptiedFileKeepsTheOldData)
{
    load(fixture("reread_start.txt"));
    reread(fixture("reread_grown.txt"));
    const auto raw = d.r_raw;
    const auto shown = values_of(d.r);
    const auto t = d.t;
    // An empty file, a header only, a blank line with a comment, and one row with no line feed:
    // none of them holds a complete numeric row.
    const char *emptied[] = {"", "t a b c d\n", "\n# nothing\n", "12 13 14"};
    for (const char *text : emptied) {
        SCOPED_TRACE(text);
        std::string err;
        reread(text, &err);
        // Each of these texts must raise a warning, and d.nr, d.nc, the raw counts, the shown
        // values and the times must all stay as they were.
        EXPECT_FALSE(err.empty());
        EXPECT_EQ(d.nr, 4);
        EXPECT_EQ(d.nc, 4);
        EXPECT_EQ(d.r_raw, raw);
        EXPECT_EQ(values_of(d.r), shown);
        EXPECT_EQ(d.t, t);
    }
    reread(fixture("reread_start.txt"));          /* back again */
    EXPECT_EQ(d.nr, 3);
    EXPECT_EQ(d.r_raw[2][2], 50);
}

TEST_F(Reread, CurvesBeyondTheFirstLoadAreIgnored)
{
    load(fixture("reread_start.txt"));
    reread(fixture("reread_morecurves.txt"));
    // The morecurves fixture has extra columns, but the curve count set by the first load caps
    // what a re-read takes.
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

TEST_F(Reread, ArraysGrowBeyondTheirFirstSize)
{
    load(fixture("reread_start.txt"));
    // MAXPTS+7 rows force every per-sample array past its first size; row j holds t=j and curve 0
    // = j+1, so the last row gives t = n-1 and the value n.
    const int n = MAXPTS + 7;
    std::string text;
    for (int j = 0; j < n; j++)
        text += std::to_string(j) + " " + std::to_string(j + 1) + " 1 2 3\n";
    reread(text);
    ASSERT_EQ(d.nr, n);
    EXPECT_GE(d.t.size(), static_cast<size_t>(n));
    for (int k = 0; k < 4; k++) {
        EXPECT_GE(d.r[k].size(), static_cast<size_t>(n));
        // The spectra stay empty because no transform is active.
        EXPECT_TRUE(d.r_ft[k].empty()) << "no spectrum, no room for one";
        EXPECT_GE(d.del[k].size(), static_cast<size_t>(n));
    }
    EXPECT_EQ(d.t[n - 1], n - 1);
    EXPECT_EQ(d.r_raw[0][n - 1], n);
    EXPECT_EQ(d.del[3][n - 1], -1);
}

TEST_F(Reread, SpectraAreRecomputedForTransformedCurvesOnly)
{
    load(fixture("reread_start.txt"));
    // With transforming set, the test expects curve 0's spectrum to stay untouched and curve 1's
    // to be recomputed from the new counts.
    d.transforming = 1;
    d.transform[1] = 0;
    bc.select = 3;
    bc.oselect = -1;
    const auto ft0 = d.r_ft[0];
    reread(fixture("reread_grown.txt"));
    EXPECT_EQ(bc.select, 3);
    EXPECT_EQ(bc.oselect, -1);      /* no cursor on the screen: none to erase */
    EXPECT_EQ(d.r_ft[0], ft0);
    // The expected first frequency is 1/30*0.5 ≈ 0.01667.
    EXPECT_DOUBLE_EQ(d.freq[0], 1.0 / 30 * 0.5);
    EXPECT_NE(d.r_ft[1][0], d.r_red[1][0]);
}

TEST_F(Reread, UnreadableFileKeepsTheDataAndSaysSinceWhenAndWhy)
{
    load(fixture("reread_start.txt"));
    d.del[0][0] = 1;
    // Removing the file makes the re-read fail, while the loaded data and the deletion set above
    // must be kept.
    std::remove(path.c_str());
    std::string err;
    reread_missing(&err);
    EXPECT_EQ(d.nr, 3);
    EXPECT_EQ(d.r_raw[0][2], 300);
    const std::string said = screen.last_bottom();
    EXPECT_NE(said.find("Cannot read " + path + " since "), std::string::npos) << said;
    EXPECT_NE(said.find("No such file or directory"), std::string::npos) << said;
    EXPECT_NE(err.find("No such file"), std::string::npos) << "the terminal hears it once";
    reread_missing(&err);
    // The bottom strip keeps naming the time of the first failure, and standard error says nothing
    // more while the failure goes on.
    EXPECT_EQ(screen.last_bottom(), said) << "since the first failure";
    EXPECT_TRUE(err.empty()) << err;

    // A FIFO at the path gives a failure of a different kind, which the strip must report as "not
    // a regular file".
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);          /* no regular file */
    reread_missing(&err);
    EXPECT_NE(screen.last_bottom().find("not a regular file"), std::string::npos)
        << screen.last_bottom();
    EXPECT_EQ(d.nr, 3);
    std::remove(path.c_str());

    reread(fixture("reread_grown.txt"));                  /* back again */
    EXPECT_EQ(d.nr, 4);
    // The deletion set before the failures is still there once the file can be read again.
    EXPECT_EQ(d.del[0][0], 1);
    std::remove(path.c_str());
    reread_missing(&err);
    // After a good re-read clears the failure, a new missing file is reported on standard error
    // once more.
    EXPECT_NE(err.find("No such file"), std::string::npos) << "a new failure is told anew";
}

}  // namespace
