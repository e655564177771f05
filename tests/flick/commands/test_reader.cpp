/* The light-curve file: field splitting, sample counting, values, the
 * vertical scale, the view defaults after a load and the refused files. */
#include <gtest/gtest.h>

#include "scratch.h"
#include "screen_log.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

// Fixtures shipped with the tests are found under the directory named by the FLICK_TEST_DATA
// macro; the name is only appended after a slash, with no check that the file is there.
std::string data_file(const char *name)
{
    return std::string(FLICK_TEST_DATA) + "/" + name;
}

/* Writes text to a fresh file in the test's temporary directory. */
std::string write_file(const std::string &name, const std::string &text)
{
    return scratch::write(name, text);
}

/* Loads a file with the records fresh and its echo kept off the log. */
std::string load(const std::string &path)
{
    // Loaddata fills the global records d and bc, so they are reset first; everything it prints,
    // the echoed first line and any notice about skipped lines, comes back as the captured text
    // for tests to match.
    reset_records();
    ::testing::internal::CaptureStdout();
    Loaddata(path.c_str());
    return ::testing::internal::GetCapturedStdout();
}

// One line as ntok will see it, with its line end included or left out, and the number of fields
// it should count.
struct FieldCase {
    const char *line;
    int fields;
};

TEST(ReaderTok, CountsFieldsSeparatedByBlanksTabsAndCommas)
{
    const FieldCase cases[] = {
        {"1 2 3\n", 3},
        {"   1   2\n", 2},
        {"1 2 3 \r\n", 3},      /* CR before the line feed ends the line */
        {"1 \r 2\n", 2},        /* CR before a field is skipped like a blank */
        {"1.0\t5\n", 2},
        {"1,2, 3\n", 3},
        {"1 \t 100 \t 200\n", 3}, /* a tab between blanks is no field */
        {"1 2", 2},             /* no line feed: the terminator ends it */
        {"    \n", 0},
        {"\r\n", 0},
        {"", 0},
    };
    // ntok takes a writable char pointer, so each literal is copied first; the string's own
    // terminator is what ends the line in the cases without a line feed.
    for (const auto &c : cases) {
        std::string line = c.line;
        EXPECT_EQ(ntok(&line[0]), c.fields) << '"' << c.line << '"';
    }
}

TEST(ReaderTok, PointsAtTheFieldOrAtTheEndOfTheLine)
{
    // Offsets: blanks at 0 and 1, field 1 at 2, field 2 at 6 after one blank, field 3 at 10 after
    // two blanks, then the CR at 13 and the LF at 14.
    std::string line = "  1.5 22  333\r\n";
    char *p = &line[0];
    EXPECT_EQ(tok(p, 1), p + 2);
    EXPECT_EQ(tok(p, 2), p + 6);
    EXPECT_EQ(tok(p, 3), p + 10);
    // In the comma form the comma at 4 and the tab at 5 make one separator, so field 3 starts at
    // 6.
    std::string csv = "1,22,\t333\n";
    EXPECT_EQ(tok(&csv[0], 3), &csv[0] + 6);
    EXPECT_EQ(*tok(p, 4), '\n');       /* the CR is skipped, the LF stays */
    EXPECT_EQ(*tok(p, 9), '\n');       /* never past the end of the line */

    // Without a line feed, asking past the last field stops on the string's terminating NUL.
    std::string bare = "7 8";
    EXPECT_EQ(*tok(&bare[0], 3), '\0');
}

struct CountCase {
    const char *name;
    const char *text;
    int samples;
};

TEST(ReaderLoad, CountsOnlyCompleteLines)
{
    const CountCase cases[] = {
        {"three_lf", "1 10\n2 20\n3 30\n", 3},
        {"three_no_lf", "1 10\n2 20\n3 30", 2},
        {"one_lf", "1 10\n", 1},
        {"one_no_lf", "1 10", 0},
        {"blank_second", "1 10\n\n", 1},    /* a blank line holds no sample */
        {"crlf", "1 10\r\n2 20\r\n", 2},
    };
    // A sample needs its line feed: a last line without one is dropped, so "1 10" alone loads
    // nothing. Every case has two columns, hence one curve, and the horizontal extent bc.xmax is
    // set to the sample count.
    for (const auto &c : cases) {
        load(write_file(c.name, c.text));
        EXPECT_EQ(d.nr, c.samples) << c.name;
        EXPECT_EQ(d.nc, 1) << c.name;
        EXPECT_EQ(bc.xmax, c.samples) << c.name;
    }
}

TEST(ReaderLoad, EchoesTheFirstLineFollowedByAnEmptyLine)
{
    // The captured output must equal the echo exactly, so reading this fixture prints nothing
    // else.
    std::string out = load(data_file("reader_fields.txt"));
    EXPECT_EQ(out, "0.5 100 200 50\n\n");
}

TEST(ReaderLoad, ShortAndOverlongLinesFillZerosOrAreCut)
{
    load(data_file("reader_fields.txt"));
    // The curve count comes from the first line's four fields less the time; row 2 has too few
    // counts and row 3 too many, and neither changes it.
    ASSERT_EQ(d.nc, 3);
    ASSERT_EQ(d.nr, 4);
    struct {
        int sample;
        double t, c0, c1, c2;
    } rows[] = {
        {0, 0.5, 100, 200, 50},
        {1, 1.5, 110, 210, 55},
        {2, 2.0, 10, 0.0, 0.0},     /* missing counts read as 0 */
        {3, 3.0, 1, 2, 3},          /* counts beyond the curves ignored */
    };
    for (const auto &r : rows) {
        EXPECT_DOUBLE_EQ(d.t[r.sample], r.t) << r.sample;
        EXPECT_DOUBLE_EQ(d.r_raw[0][r.sample], r.c0) << r.sample;
        EXPECT_DOUBLE_EQ(d.r_raw[1][r.sample], r.c1) << r.sample;
        EXPECT_DOUBLE_EQ(d.r_raw[2][r.sample], r.c2) << r.sample;
    }
}

TEST(ReaderLoad, CrLfLinesReadTheirLastField)
{
    // The last count of each line is followed by a CR, which must not spoil it: 20 and 60 are read
    // as numbers.
    load(data_file("reader_crlf.txt"));
    ASSERT_EQ(d.nc, 2);
    ASSERT_EQ(d.nr, 3);
    EXPECT_DOUBLE_EQ(d.r_raw[1][0], 20.0);
    EXPECT_DOUBLE_EQ(d.r_raw[1][2], 60.0);
    EXPECT_DOUBLE_EQ(d.t[2], 3.0);
}

TEST(ReaderLoad, TabsSeparateColumns)
{
    load(data_file("reader_tabs.txt"));
    ASSERT_EQ(d.nc, 1);
    ASSERT_EQ(d.nr, 2);
    EXPECT_DOUBLE_EQ(d.t[1], 2.0);
    EXPECT_DOUBLE_EQ(d.r_raw[0][0], 5.0);
    EXPECT_DOUBLE_EQ(d.r_raw[0][1], 6.0);
}

/* Each form of file: the curves and samples loaded, the names taken from
 * a header row, and what is said on standard output after the echo. */
TEST(ReaderLoad, CommonFormsLoadWithWhatIsSaid)
{
    // names holds one entry per curve: a header row with too few names leaves the rest empty
    // ("short_names"), and a header found after data is skipped without naming anything.
    // "comments" skips its two leading comment lines and "# pause"; "blank_lines" skips its three
    // empty lines.
    struct Form {
        const char *name;
        const char *text;
        std::vector<std::vector<double>> rows;   /* t, then each curve */
        std::vector<std::string> names;
        const char *said;                         /* "" nothing, else a part */
    } forms[] = {
        {"csv", "1,10,20\n2,11,21\n", {{1, 10, 20}, {2, 11, 21}}, {"", ""}, ""},
        {"csv_header", "time,star,sky\n1,10,20\n2,11,21\n",
         {{1, 10, 20}, {2, 11, 21}}, {"star", "sky"}, "Skipped 1 line without a sample"},
        {"comments", "# observed 2024-03-01\n# t a b\n1 10 20\n# pause\n2 11 21\n",
         {{1, 10, 20}, {2, 11, 21}}, {"", ""}, "Skipped 3 lines without a sample"},
        {"crlf_header", "BJD\tflux\r\n2460000.5\t7.25\r\n",
         {{2460000.5, 7.25}}, {"flux"}, "Skipped 1 line"},
        {"tabs", "1\t10\t20\n2\t11\t21\n", {{1, 10, 20}, {2, 11, 21}}, {"", ""}, ""},
        {"tab_between_blanks", "1 \t 100 \t 200\n", {{1, 100, 200}}, {"", ""}, ""},
        {"short_names", "t a\n1 10 20\n", {{1, 10, 20}}, {"a", ""}, "Skipped 1 line"},
        {"header_after_data", "1 10\nt flux\n2 11\n", {{1, 10}, {2, 11}}, {""}, "Skipped 1 line"},
        {"blank_lines", "\n\n1 10\n\n2 11\n", {{1, 10}, {2, 11}}, {""}, "Skipped 3 lines"},
        {"mixed_short", "1 10 20\n2 11\n3 12 22\n", {{1, 10, 20}, {2, 11, 0}, {3, 12, 22}},
         {"", ""}, ""},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.name);
        std::string out = load(write_file(f.name, f.text));
        ASSERT_EQ(d.nr, static_cast<int>(f.rows.size()));
        ASSERT_EQ(d.nc, static_cast<int>(f.rows[0].size()) - 1);
        for (int j = 0; j < d.nr; j++) {
            EXPECT_EQ(d.t[j], f.rows[j][0]) << j;
            for (int k = 0; k < d.nc; k++)
                EXPECT_EQ(d.r_raw[k][j], f.rows[j][k + 1]) << k << "," << j;
        }
        EXPECT_EQ(d.name, f.names);
        if (*f.said)
            EXPECT_NE(out.find(f.said), std::string::npos) << out;
        else
            EXPECT_EQ(out.find("Skipped"), std::string::npos) << out;
        // find and rfind agree when the notice appears at most once; when it is absent both give
        // npos.
        EXPECT_EQ(out.find("Skipped"), out.rfind("Skipped")) << "said once: " << out;
    }
}

TEST(ReaderLoad, LongLineIsOneSample)
{
    /* 600 characters: the counts of the second line stand past column 500,
     * where a 500-byte buffer would have cut the line in two. */
    std::string second = "2.0" + std::string(520, ' ') + "8 9 10";
    // "2.0" plus 520 blanks plus "8 9 10" is 529 characters; 70 more blanks reach 599 and the line
    // feed makes 600.
    second += std::string(599 - second.size(), ' ') + "\n";
    ASSERT_EQ(second.size(), 600u);
    load(write_file("long", "1.0 1 2 3\n" + second + "3.0 4 5 6\n"));
    ASSERT_EQ(d.nr, 3);
    EXPECT_DOUBLE_EQ(d.t[1], 2.0);
    EXPECT_DOUBLE_EQ(d.r_raw[0][1], 8.0);
    EXPECT_DOUBLE_EQ(d.r_raw[1][1], 9.0);
    EXPECT_DOUBLE_EQ(d.r_raw[2][1], 10.0);
    EXPECT_DOUBLE_EQ(d.t[2], 3.0);
}

TEST(ReaderLoad, ScaleCountsEverySampleTwiceAndTheFirstLineOnceMore)
{
    load(write_file("scale", "1 10\n2 20\n3 30\n"));
    // 13/30 is (10 + 2 * (10 + 20 + 30)) / (100 * 3) = 130/300: the first value once more plus
    // twice the sum, over a hundred per sample.
    EXPECT_DOUBLE_EQ(bc.scale[0], 13.0 / 30.0);

    /* A constant level c gets about c / 50. */
    load(write_file("level", "1 500\n2 500\n3 500\n4 500\n"));
    // With c = 500 over four samples: (500 + 2 * 2000) / 400 = 11.25, a little over c / 50 = 10
    // because of the extra first value.
    EXPECT_DOUBLE_EQ(bc.scale[0], (500.0 + 2 * 2000.0) / 400.0);
}

TEST(ReaderLoad, StartsEveryCurveShownAtMagnificationTwoWithViewDefaults)
{
    std::string out = load(data_file("reader_fields.txt"));
    EXPECT_TRUE(screen.calls.empty()) << "no cursor report before a selection";
    for (int k = 0; k < d.nc; k++) {
        EXPECT_DOUBLE_EQ(bc.ymag[k], 2.0);
        EXPECT_EQ(bc.yroll[k], 0);
        EXPECT_EQ(bc.act[k], 1);
        EXPECT_EQ(bc.act_old[k], 1);
        // A fresh load includes no comparison for any curve (every divide entry 1) and marks every
        // sample -1; shown and reduced values both start equal to the raw ones.
        EXPECT_EQ(d.transform[k], 1);
        for (int j = 0; j < d.nc; j++)
            EXPECT_EQ(d.divide[k][j], 1);
        for (int j = 0; j < d.nr; j++) {
            EXPECT_EQ(d.del[k][j], -1);
            EXPECT_EQ(d.r[k][j], d.r_raw[k][j]);
            EXPECT_EQ(d.r_red[k][j], d.r_raw[k][j]);
        }
        EXPECT_TRUE(d.r_ft[k].empty());     /* no spectrum yet */
    }
    EXPECT_EQ(d.reducing, 0);
    EXPECT_EQ(bc.select, -1);
    EXPECT_EQ(bc.oselect, -1);
    EXPECT_EQ(bc.cursor, 0);
    EXPECT_EQ(bc.xoff, 0);
    EXPECT_EQ(bc.a, 3);
    EXPECT_EQ(bc.ao, 3);
    EXPECT_EQ(bc.cnct, 0);
    EXPECT_EQ(bc.kindofdisplay, RAW);
    EXPECT_EQ(bc.freeze, 1);
    EXPECT_DOUBLE_EQ(bc.xmag, 1.0);
    EXPECT_DOUBLE_EQ(bc.xmags, 2.0);
    EXPECT_DOUBLE_EQ(bc.xmagmx, 64.0);
    EXPECT_DOUBLE_EQ(bc.ymags, 2.0);
    EXPECT_DOUBLE_EQ(bc.ymagmx, 4294967295.0);
    // The time array is sized to exactly nr, with no spare entries after the last sample.
    EXPECT_EQ(d.t.size(), static_cast<size_t>(d.nr));
    EXPECT_GE(pl.n.size(), static_cast<size_t>(MAXPLOT));
    EXPECT_GE(pl.o.size(), static_cast<size_t>(MAXPLOT));
}

TEST(ReaderLoad, GrowsBeyondFiftyThousandSamples)
{
    // Ten thousand samples more than MAXPTS force the storage to grow; each line is "j 2j 7", and
    // the last sample is checked in the times, raw curve 0, the shown curve 1 and the marks.
    const int n = MAXPTS + 10000;
    std::string text;
    for (int j = 0; j < n; j++)
        text += std::to_string(j) + " " + std::to_string(2 * j) + " 7\n";
    load(write_file("large", text));
    ASSERT_EQ(d.nr, n);
    EXPECT_DOUBLE_EQ(d.t[n - 1], n - 1.0);
    EXPECT_DOUBLE_EQ(d.r_raw[0][n - 1], 2.0 * (n - 1));
    EXPECT_DOUBLE_EQ(d.r[1][n - 1], 7.0);
    EXPECT_EQ(d.del[0][n - 1], -1);
}

TEST(ReaderLoad, TwentyCurvesLoad)
{
    std::string line = "1";
    // One line of the time and MAXCRV counts 1, 2, ...: curve k reads k + 1, so index 19 holds 20.
    for (int k = 0; k < MAXCRV; k++)
        line += " " + std::to_string(k + 1);
    load(write_file("twenty", line + "\n"));
    EXPECT_EQ(d.nc, MAXCRV);
    EXPECT_DOUBLE_EQ(d.r_raw[19][0], 20.0);
}

TEST(ReaderLoad, NoCompleteLineLoadsNoSampleAndMapsOnTheTopRow)
{
    /* No sample: the scale has nothing to divide by and is not finite;
     * such a curve is drawn with scale 1 and nothing reaches the screen. */
    load(write_file("partial", "1 10"));
    EXPECT_EQ(d.nr, 0);
    EXPECT_FALSE(std::isfinite(bc.scale[0]));
    // GetBC reads the window, so the fake screen is given a size; ReMap then maps no point,
    // leaving pl.nm at 0, though the scale is not finite.
    screen.width = 500;
    screen.height = 300;
    GetBC(bc, d, window());
    ReMap(sc);
    EXPECT_EQ(pl.nm, 0);
}

using ReaderDeathTest = ::testing::Test;

TEST_F(ReaderDeathTest, RefusesUnusableFilesWithStatusOne)
{
    // A named pipe in the scratch directory gives a path that exists but is not a regular file; it
    // is removed after the cases.
    const std::string fifo = scratch::path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string twentyone = "1";
    for (int k = 0; k < MAXCRV + 1; k++)
        twentyone += " 5";
    // Each message is a regular expression matched against the child's standard error: the
    // missing-file one is anchored so that line is all that is printed, and "headers_only" counts
    // its header, comment and empty line as 3.
    struct {
        std::string path;
        const char *message;
    } cases[] = {
        {scratch::path("does_not_exist"), "^ Cannot find file\n$"},
        {write_file("empty", ""), "The data file is empty"},
        {write_file("headers_only", "time,flux,sky\r\n# nothing yet\n\n"),
         "holds no sample \\(3 lines without one\\)"},
        {::testing::TempDir(), "not a regular file"},
        {fifo, "not a regular file"},
        {"/dev/null", "not a regular file"},
        {write_file("too_many", twentyone + "\n" + twentyone + "\n"), "21 curves; at most 20"},
    };
    for (const auto &c : cases) {
        // reset_records runs inside the death statement, in the child, so the exiting load starts
        // from fresh records as load() does.
        EXPECT_EXIT((reset_records(), Loaddata(c.path.c_str())), ::testing::ExitedWithCode(1), c.message) << c.path;
    }
    std::remove(fifo.c_str());
}

} // namespace
