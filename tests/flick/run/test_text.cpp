/*
 * The text of the light-curve file read in pieces on every core, and the
 * re-read that costs what was appended: the pieces give the values, the
 * counts and the line numbers of one pass wherever they are cut; a grown
 * file is read from its new bytes only; deletion marks follow their
 * sample's time; a division goes on per sample; the spectra the viewer
 * computes on one shared time array equal those of the library's single
 * call.
 */
#include <gtest/gtest.h>

#include "run_log.h"
#include "scratch.h"
#include "spectrum/spectrum.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

void append(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

bool same_bits(const std::vector<double> &a, const std::vector<double> &b)
{
    return a.size() == b.size()
           && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

/* Texts whose pieces are cut everywhere: header rows and comments before
 * and among the samples, blank lines, CR LF ends, short and long lines,
 * numbers too large for a double, and an unfinished last line. */
const char *const TEXTS[] = {
    "# run 7\ntime a b sky\n1.25 100.5 2e3 7\n1.5 101 2.1e3 8\n\n# note\n"
    "1.75 1e400 3 9\n2 99.25 -1e999 10\ntime a b sky\n2.25 98 4\n2.5 97 5 11 12 13\n2.75 9",
    "t,a\r\n10,1.5\r\n11,2.5\r\n12,1e400\r\n13,4.5\r\n",
    "1 2\n",
    "0.001 3.14159265358979 2.71828182845905\n0.002 1.41421356237310 1.73205080756888\n",
};

/* tab read from the file of `text` with the given split */
TextTable read_split(const std::string &path, const Split &split)
{
    TextTable tab;
    std::string why;
    const int fd = open(path.c_str(), O_RDONLY);
    EXPECT_TRUE(read_text(fd, 0, tab, MAXCRV + 1, why, split)) << why;
    close(fd);
    return tab;
}

/* tab as read in pieces holds what one pass of parse_text gave: the same
 * bits, counts, line numbers and names. */
void expect_one_pass(const TextTable &tab, const TextTable &whole)
{
    ASSERT_TRUE(same_bits(tab.t, whole.t));
    ASSERT_EQ(tab.v.size(), whole.v.size());
    for (std::size_t k = 0; k < tab.v.size(); k++)
        ASSERT_TRUE(same_bits(tab.v[k], whole.v[k])) << k;
    EXPECT_EQ(tab.consumed, whole.consumed);
    EXPECT_EQ(tab.lines, whole.lines);
    EXPECT_EQ(tab.skipped, whole.skipped);
    EXPECT_EQ(tab.range.line, whole.range.line);
    EXPECT_EQ(tab.range.field, whole.range.field);
    EXPECT_EQ(tab.range.count, whole.range.count);
    EXPECT_EQ(tab.names, whole.names);
}

TEST(TextPieces, AnyCutGivesTheValuesCountsAndLineNumbersOfOnePass)
{
    for (const char *text : TEXTS) {
        const std::string path = scratch::write("pieces.txt", text);
        TextTable whole;
        parse_text(text, whole, MAXCRV + 1);
        for (unsigned threads : {1u, 2u, 3u, 8u})
            for (std::size_t piece : {1u, 2u, 3u, 5u, 7u, 11u, 64u, 4096u}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, pieces of "
                             + std::to_string(piece) + " bytes: " + text);
                expect_one_pass(read_split(path, {threads, piece}), whole);
                if (testing::Test::HasFatalFailure())
                    return;
            }
    }
}

/* A text longer than the first read (64 kB, parsed in one pass with the
 * first sample line) goes on in pieces, each read a chunk at a time: any
 * cut and any chunk, down to a byte, gives the values, counts and line
 * numbers of one pass, over header rows, comments, blank lines, CR LF
 * ends, lines longer than a chunk, numbers too large for a double, the
 * first of them in the pieces, and an unfinished last line. */
TEST(TextPieces, LongTextInPiecesAndChunksGivesWhatOnePassGives)
{
    std::string text = "t a b c\n";
    for (int j = 0; text.size() < 70000; j++)
        text += std::to_string(j) + ".5 " + std::to_string(j % 97) + " 2.25 " + std::to_string(j % 13) + "\n";
    text += "# note\n\ntime x y z\n70000 1e400 3 9\r\n70001 99.25 -1e999 10\r\n\n";
    text += "70002 " + std::string(300, '7') + " 4\n70003 1 2 3 4 5 6\n70004 5\n";
    text += "x 1 2\n70005 2.5 3.5 4.5\n70006 8";
    const std::string path = scratch::write("long_pieces.txt", text);
    TextTable whole;
    parse_text(text, whole, MAXCRV + 1);
    ASSERT_EQ(whole.range.count, 2);
    for (unsigned threads : {1u, 3u, 8u})
        for (std::size_t piece : {1u, 2u, 7u, 64u, 1000u, 0u})
            for (std::size_t chunk : {1u, 5u, 64u, 0u}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, pieces of " + std::to_string(piece)
                             + " bytes, chunks of " + std::to_string(chunk));
                expect_one_pass(read_split(path, {threads, piece, chunk}), whole);
                if (testing::Test::HasFatalFailure())
                    return;
            }
}

/* The one pass itself, against values written out by hand. */
TEST(TextPieces, TheOnePassReadsAsWritten)
{
    TextTable tab;
    parse_text(TEXTS[0], tab, MAXCRV + 1);
    EXPECT_EQ(tab.t, (std::vector<double>{1.25, 1.5, 1.75, 2, 2.25, 2.5}));
    ASSERT_EQ(tab.v.size(), 3u);
    EXPECT_EQ(tab.v[0], (std::vector<double>{100.5, 101, HUGE_VAL, 99.25, 98, 97}));
    EXPECT_EQ(tab.v[1], (std::vector<double>{2000, 2100, 3, -HUGE_VAL, 4, 5}));
    EXPECT_EQ(tab.v[2], (std::vector<double>{7, 8, 9, 10, 0, 11}));
    EXPECT_EQ(tab.names, (std::vector<std::string>{"a", "b", "sky"}));
    EXPECT_EQ(tab.lines, 11);
    EXPECT_EQ(tab.skipped, 5);
    EXPECT_EQ(tab.range.line, 7);
    EXPECT_EQ(tab.range.field, "1e400");
    EXPECT_EQ(tab.range.count, 2);
}

/* Every number reads as strtod reads it, to the bit: short decimals
 * (read the fast way), long ones, exponents, signs, and a random sweep of
 * decimals of up to 17 digits with the point anywhere. */
TEST(TextPieces, NumbersReadAsStrtodReadsThem)
{
    std::vector<std::string> fields = {
        "0.1", "-0.0", "+.5", "5.", "-.25", "123456789012345", "999999999999999.9",
        "1234567890123456", "0.000000000000001", "9007199254740993", "1e-5", "2.5E+3",
        "0.30000000000000004", "00000000000000000012.5", "-17", "3.14159265358979",
    };
    unsigned s = 2024;
    for (int i = 0; i < 20000; i++) {
        std::string digits;
        const int n = 1 + static_cast<int>((s = s * 1664525u + 1013904223u) >> 28);
        for (int k = 0; k <= n; k++)
            digits += static_cast<char>('0' + ((s = s * 1664525u + 1013904223u) >> 28) % 10);
        const std::size_t at = (s >> 8) % (digits.size() + 1);
        fields.push_back((s & 1 ? "-" : "") + digits.substr(0, at) + "." + digits.substr(at));
    }
    std::string text;
    for (const auto &f : fields)
        text += f + " " + f + "\n";
    TextTable tab;
    parse_text(text, tab, MAXCRV);
    ASSERT_EQ(tab.t.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); i++) {
        const double want = std::strtod(fields[i].c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&tab.t[i], &want, sizeof want), 0) << fields[i];
        ASSERT_EQ(std::memcmp(&tab.v[0][i], &want, sizeof want), 0) << fields[i];
    }
}

/* Digits are taken eight at a time where eight bytes can be read: a
 * number whose digits run across those words, or that is followed by any
 * byte (a letter, a byte above 0x7f, a second point, an exponent), or
 * that ends the text, reads as strtod reads it, and a time that is not
 * wholly a number makes no sample. */
TEST(TextPieces, NumbersBesideAnyByteReadAsStrtodReadsThem)
{
    const char *const numbers[] = {
        "7", "-3", "12345678", "123456789", "1234567.5", "99999999.25", "-0.00000001",
        "123456789012345", "1234567890123456", "0.123456789012345", "00000000.1", "+8.",
    };
    const char *const after[] = {"", "\xff", "\x80", ":", "/", "e3", ".5", "x", "\r", ",9"};
    struct Want {
        bool sample;
        double time, value;
    };
    std::string text = "0 0\n";
    std::vector<Want> want;
    auto token = [](const std::string &s) { return s.substr(0, s.find_first_of(" \t,\r")); };
    for (const char *n : numbers)
        for (const char *a : after) {
            const std::string field = token(std::string(n) + a);
            char *end = nullptr;
            const double value = std::strtod(field.c_str(), &end);
            text += field + " " + n + a + "\n";        /* as time, then as value */
            want.push_back({*end == '\0', value, value});
        }
    text += "12345678 87654321\n";                     /* the last bytes of the text */
    want.push_back({true, 12345678, 87654321});
    TextTable tab;
    parse_text(text, tab, MAXCRV);
    std::size_t j = 1;                                  /* after "0 0" */
    for (std::size_t i = 0; i < want.size(); i++) {
        if (!want[i].sample)
            continue;
        ASSERT_LT(j, tab.t.size()) << i;
        EXPECT_EQ(tab.t[j], want[i].time) << i;
        EXPECT_EQ(tab.v[0][j], want[i].value) << i;
        j++;
    }
    EXPECT_EQ(j, tab.t.size());
}

/* The load says the first number too large, with its line, on the error
 * output; the re-read numbers the lines it appends after the others. */
TEST(TextPieces, NumbersTooLargeAreSaidWithTheirLine)
{
    OneRun r;
    const std::string path = scratch::write("large.txt", TEXTS[1]);
    ASSERT_TRUE(r.load(path));
    EXPECT_EQ(r.log.err, "Line 4: 1e400 is too large for a double and reads as infinity\n");
    r.log = SaidLog{};
    append(path, "14 5\n# x\n15 -2e308 1\n16 9e999\n");
    r.reread(path);
    EXPECT_EQ(r.log.err, "Line 8: -2e308 is too large for a double and reads as minus "
                         "infinity (2 such numbers)\n");
    EXPECT_EQ(r.d.nr, 7);
}

/* A grown file of a million samples is read from its new bytes only: the
 * appended line and the four spans of the head and tail checks. */
TEST(TextReread, AGrownFileIsReadFromItsNewBytesOnly)
{
    constexpr int N = 1000000;
    std::string text;
    text.reserve(16 * N);
    char line[32];
    for (int j = 0; j < N; j++) {
        std::snprintf(line, sizeof line, "%d %d\n", j, j % 977);
        text += line;
    }
    OneRun r;
    const std::string path = scratch::write("million.txt", text);
    ASSERT_TRUE(r.load(path));
    ASSERT_EQ(r.d.nr, N);
    for (const std::string add : {"1000000 5\n", "1000001 6\n1000002 7\n"}) {
        append(path, add);
        r.reread(path);
        EXPECT_EQ(r.rs.bytes_read, add.size() + 4 * HASH_SPAN) << add;
    }
    EXPECT_EQ(r.d.nr, N + 3);
    EXPECT_EQ(r.d.r_raw[0][N + 2], 7.0);
}

/* What the re-read compares covers the last byte read and nothing after
 * it: a changed last line end is seen (the file read whole), an appended
 * line is not mistaken for a change.  A long comment first puts the end
 * beyond the bytes the head check covers. */
TEST(TextReread, TheLastByteReadIsCompared)
{
    const std::string head = "#" + std::string(3 * HASH_SPAN, '-') + "\n1 10\n2 20\n";
    OneRun r;
    const std::string path = scratch::write("ends.txt", head);
    ASSERT_TRUE(r.load(path));
    append(path, "3 30\n");
    EXPECT_EQ(r.reread(path).from, 2);  /* appended: the two first kept */
    scratch::write("ends.txt", head + "3 30 4 40\n");
    r.reread(path);
    EXPECT_EQ(r.d.nr, 3);
    scratch::write("ends.txt", head + "3 30 4 40\n5 50\n");
    EXPECT_EQ(r.reread(path).from, 3);
    ASSERT_EQ(r.d.nr, 4);
    /* the last line end read becomes a blank: that line and the next
     * are one now */
    scratch::write("ends.txt", head + "3 30 4 40\n5 50 6 60\n");
    const Change c = r.reread(path);
    EXPECT_EQ(c.from, 0);
    EXPECT_EQ(r.d.nr, 4);
    EXPECT_EQ(r.d.r_raw[0][3], 50.0);
}

/* A deletion mark follows its sample across a re-read of the whole file,
 * found by its time: here an earlier line becomes a header row, and of two
 * samples of one time the second keeps its mark. */
TEST(TextReread, DeletionMarksFollowTheirSamplesTime)
{
    OneRun r;
    const std::string path = scratch::write("marks.txt",
                                            "0.010 5 1\n0.011 6 2\n0.012 7 3\n0.012 8 4\n");
    ASSERT_TRUE(r.load(path));
    r.d.del[0][1] = DELETED;            /* t = 0.011, curve 0 */
    r.d.del[1][3] = DELETED;            /* the second t = 0.012, curve 1 */
    scratch::write("marks.txt", "time a b\n0.011 6 2\n0.012 7 3\n0.012 8 4\n0.013 9 5\n");
    ASSERT_EQ(r.reread(path).from, 0);
    ASSERT_EQ(r.d.nr, 4);
    const std::vector<Mark> want0 = {DELETED, PRESENT, PRESENT, PRESENT};
    const std::vector<Mark> want1 = {PRESENT, PRESENT, DELETED, PRESENT};
    EXPECT_EQ(r.d.del[0], want0);
    EXPECT_EQ(r.d.del[1], want1);
}

/* A division goes on per sample when the file only grows: the values
 * before stay to the bit, the new ones are divided at the level kept. */
TEST(TextReread, ADivisionGoesOnPerSample)
{
    OneRun r;
    const std::string path = scratch::write("div.txt", "1 100 10 1\n2 200 30 1\n");
    ASSERT_TRUE(r.load(path));
    std::vector<int> row = {EXCLUDED, INCLUDED, EXCLUDED};
    divide_curve(r.d, 0, row, r.log);
    const double level = (10.0 + 30.0) / 2 / 1;      /* M / n */
    const std::vector<double> before(r.d.r_red[0].begin(), r.d.r_red[0].end());
    EXPECT_EQ(before, (std::vector<double>{100.0 / 10 * level, 200.0 / 30 * level}));
    append(path, "3 300 70 1\n");
    r.reread(path, REDUCED);
    ASSERT_EQ(r.d.nr, 3);
    EXPECT_EQ(r.d.r_red[0][0], before[0]);
    EXPECT_EQ(r.d.r_red[0][1], before[1]);
    EXPECT_EQ(r.d.r_red[0][2], 300.0 / 70 * level);
    EXPECT_EQ(r.d.r[0].data(), r.d.r_red[0].data());
}

/* The spectra of several curves, computed together on one time array,
 * equal the library's spectrum of each alone (times from the first
 * sample, values relative to the mean of the kept samples, deleted
 * samples left out). */
TEST(TextSpectra, SharedTimesGiveEachCurvesOwnSpectrum)
{
    std::string text;
    for (int j = 0; j < 3000; j++) {
        const double t = j * 0.002 + 1e-5 * (j % 7);
        text += strf("%.6f %.4f %.4f %.4f\n", 2460000.5 + t, 1000 + 20 * std::sin(40 * t),
                     500 + 5 * std::cos(71 * t) + (j % 5), 80.0 + (j % 3));
    }
    OneRun r;
    ASSERT_TRUE(r.load(scratch::write("spectra.txt", text)));
    r.d.del[1][17] = r.d.del[1][1200] = DELETED;
    dft_curves(r.d, {0, 1, 2}, r.log);
    for (int c = 0; c < 3; c++) {
        SCOPED_TRACE(c);
        ASSERT_EQ(r.d.ft_shown[c], 1);
        double mean = 0.0;
        int kept = 0;
        for (int j = 0; j < r.d.nr; j++)
            if (r.d.del[c][j] == PRESENT) {
                mean += r.d.r_raw[c][j];
                kept++;
            }
        mean /= kept;
        std::vector<double> t, y;
        for (int j = 0; j < r.d.nr; j++)
            if (r.d.del[c][j] == PRESENT) {
                t.push_back(r.d.t[j] - r.d.t[0]);
                y.push_back(r.d.r_raw[c][j] / mean - 1.0);
            }
        const spectrum::Grid g = spectrum::viewer_grid(r.d.t[r.d.nr - 1] - r.d.t[0], r.d.nr);
        std::vector<double> amp(g.nf);
        spectrum::amplitude(t.data(), y.data(), t.size(), g, amp.data());
        ASSERT_EQ(r.d.r_ft[c].size(), g.nf);
        double top = 0.0;
        for (double a : amp)
            top = std::max(top, a);
        for (std::size_t k = 0; k < g.nf; k++)
            ASSERT_NEAR(r.d.r_ft[c][k], amp[k] * 1e6, 1e-12 * top * 1e6) << k;
    }
}

} // namespace
