/* Sky and comparison-star reduction: sky commands, the division and its
 * terminal dialogue, restore. */
#include <gtest/gtest.h>

#include "scratch.h"
#include "screen_log.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

/* Four curves (three stars and the sky), three samples. */
void four_curves()
{
    make_records(4, 3);
    d.t = {0.0, 10.0, 20.0};
    // The last curve is the sky; its values 5, 6, 7 make each sky step visible in a star's values,
    // as in 200 + 6 = 206.
    d.r_raw = {
        {100, 200, 300},    /* target */
        {10, 20, 30},       /* comparison 1 */
        {10, 20, 50},       /* comparison 2 */
        {5, 6, 7},          /* sky */
    };
    d.red = d.r_raw;            /* every curve with reduced values of its own */
    d.r_ft = d.r_raw;
    // d.r views the reduced values from here on, so a command that changes them shows on the plot
    // with no copy.
    show_version(d, REDUCED);
    bc.kindofdisplay = REDUCED;
    bc.select = 0;
}

using scratch::feed_stdin;

// The dialogue's second header, spaces and all, compared exactly against the foot strip.
const char *kMayDivide00 =
    "You may divide curve #00 by the sum of one, or more,"
    "                 of the following curves\n";

/* ---- sky ---- */

struct SkyStep {
    const char *cmd;            /* "add" or "sub" */
    int result;
    const char *out;            /* standard output */
    // d.sky_flag after the step: 1 while the sky is included, 0 while subtracted.
    short flag_after;
    double star0_sample1;       /* d.r_red[0][1] afterwards */
};

TEST(RedSky, AddAndSubtractWithTheirRefusals)
{
    four_curves();
    // The records start with the sky subtracted (flag 0), so the first subtraction is refused;
    // adding makes sample 1 of the target 200 + 6 = 206. A refusal returns 0, prints its reason on
    // standard output and leaves the flag and the values as they were.
    const SkyStep steps[] = {
        {"sub", 0, "Sky is already subtracted from the light curves\n", 0, 200},
        {"add", 1, "", 1, 206},
        {"add", 0, "Sky is already included in the light curves\n", 1, 206},
        {"sub", 1, "", 0, 200},
        {"sub", 0, "Sky is already subtracted from the light curves\n", 0, 200},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.cmd);
        testing::internal::CaptureStdout();
        int r = std::string(s.cmd) == "add" ? add_sky(viewer) : subtract_sky(viewer);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), s.out);
        EXPECT_EQ(r, s.result);
        EXPECT_EQ(d.sky_flag, s.flag_after);
        EXPECT_EQ(d.r_red[0][1], s.star0_sample1);
    }
    // Neither the sky commands nor their refusals write anything on the screen.
    EXPECT_TRUE(screen.calls.empty());
}

TEST(RedSky, AddTouchesStarsOfReducedCopyOnly)
{
    four_curves();
    d.red[3] = {1, 2, 3};      /* reduced sky differs from the raw sky */
    // d.red[3] was replaced by a new vector, so the views are refreshed before the command.
    refresh_views(d);
    ASSERT_EQ(add_sky(viewer), 1);
    // The stars gain the reduced sky 1, 2, 3, not the raw 5, 6, 7, and the sky curve itself keeps
    // its values.
    EXPECT_EQ(d.r_red[0], (std::vector<double>{101, 202, 303}));
    EXPECT_EQ(d.r_red[1], (std::vector<double>{11, 22, 33}));
    EXPECT_EQ(d.r_red[2], (std::vector<double>{11, 22, 53}));
    EXPECT_EQ(d.r_red[3], (std::vector<double>{1, 2, 3}));
    for (int c = 0; c < 4; c++)    /* the plot views the reduced values */
        EXPECT_EQ(d.r[c].data(), d.r_red[c].data());
}

TEST(RedSky, OneCurveOnlySwitchesTheFlag)
{
    reset_records();
    d.nc = 1;
    d.nr = 2;
    d.r_raw = {{3, 4}};
    show_version(d, RAW);
    // With a single curve only the flag switches; the values stay 3, 4 through both commands.
    EXPECT_EQ(add_sky(viewer), 1);
    EXPECT_EQ(d.sky_flag, 1);
    EXPECT_EQ(subtract_sky(viewer), 1);
    EXPECT_EQ(d.sky_flag, 0);
    EXPECT_EQ(d.r_red[0], (std::vector<double>{3, 4}));
}

/* ---- do_division ---- */

TEST(RedDivision, MeanOverCountOverSampleSumOfRawComparisons)
{
    four_curves();
    // In a divide row 0 marks a comparison and 1 leaves the curve out; the target's own entry is
    // never summed, and the sky is left out here.
    d.divide[0] = {0, 0, 0, 1};        /* curves 1 and 2 compare */
    d.red[1] = {999, 999, 999};        /* reduced comparisons are not used */
    d.red[0] = {100, 200, 300};
    refresh_views(d);
    do_division(d, 0, terminal);
    /* S = 20, 40, 80; M = 140/3; n = 2 */
    const double mn = (140.0 / 3) / 2;
    EXPECT_NEAR(d.r_red[0][0], 100 / 20.0 * mn, 1e-12);
    EXPECT_NEAR(d.r_red[0][1], 200 / 40.0 * mn, 1e-12);
    EXPECT_NEAR(d.r_red[0][2], 300 / 80.0 * mn, 1e-12);
    /* exact order of operations: divide first, then times T */
    double total = 0;
    for (int i = 0; i < 3; i++)
        total += d.r_raw[1][i] + d.r_raw[2][i];
    // EXPECT_EQ below demands the same rounding, so the total is divided by the sample count and
    // then by the comparison count as two steps, not by their product.
    total /= 3;
    total /= 2;
    EXPECT_EQ(d.r_red[0][2], (300.0 / 80.0) * total);
    EXPECT_EQ(d.r_red[1][0], 999);     /* only the target changes */
}

/* Counts with decimals make the order of the sums show in the last bits:
 * S(i) adds the comparisons in increasing curve number, and the total adds
 * every comparison count of sample 0, then of sample 1, ... (not the S(i),
 * nor curve by curve). */
TEST(RedDivision, OrderOfTheSumsIsKeptToTheLastBit)
{
    four_curves();
    // Here the sky is marked too, so three comparisons enter and the total is divided by 3
    // samples, then by 3 curves.
    d.divide[0] = {0, 0, 0, 0};        /* curves 1, 2 and the sky compare */
    d.r_raw[1] = {167.6, 76.6, 161.1};
    d.r_raw[2] = {7.3, 127.7, 163.3};
    d.r_raw[3] = {192.1, 65, 107.4};
    d.red[0] = {100.3, 200.7, 300.1};
    refresh_views(d);
    const std::vector<double> target = d.red[0];
    do_division(d, 0, terminal);

    double total = 0.0, total_of_sums = 0.0;
    std::vector<double> want(3), want_other(3);
    for (int i = 0; i < 3; i++) {
        double s = 0.0, s_reversed = 0.0;
        for (int j = 1; j <= 3; j++) {
            s += d.r_raw[j][i];
            total += d.r_raw[j][i];
        }
        for (int j = 3; j >= 1; j--)
            s_reversed += d.r_raw[j][i];
        total_of_sums += s;
        want[i] = target[i] / s;
        want_other[i] = target[i] / s_reversed;
    }
    total /= 3;
    total /= 3;
    total_of_sums /= 3;
    total_of_sums /= 3;
    for (int i = 0; i < 3; i++) {
        want[i] = want[i] * total;
        want_other[i] = want_other[i] * total_of_sums;
    }
    ASSERT_NE(want, want_other);        /* the data tells the orders apart */
    EXPECT_EQ(d.r_red[0], want);
}

TEST(RedDivision, TargetMarkNeverJoinsTheSumAndSkyMayCompare)
{
    four_curves();
    // The sky's own entry is 0 yet never summed: only curve 1 enters, giving S = 10, 20, 30, so
    // sample 0 becomes 5 / 10 * 20 = 10.
    d.divide[3] = {1, 0, 1, 0};        /* sky divided by curve 1 */
    do_division(d, 3, terminal);
    const double mean = 20.0;          /* (10 + 20 + 30) / 3, n = 1 */
    EXPECT_DOUBLE_EQ(d.r_red[3][0], 5 / 10.0 * mean);
    EXPECT_DOUBLE_EQ(d.r_red[3][2], 7 / 30.0 * mean);
}

TEST(RedDivision, ZeroSumLeavesCurveUndividedWithMessage)
{
    struct { std::vector<int> row; std::vector<double> comp; } cases[] = {
        {{0, 0, 1, 1}, {10, 0, 30}},   /* comparison sums to 0 once */
        {{0, 1, 1, 1}, {10, 20, 30}},  /* no comparison at all */
    };
    for (const auto &k : cases) {
        four_curves();
        d.divide[0] = k.row;
        d.r_raw[1] = k.comp;
        // do_division reports the refusal on standard error, naming the target as #00, and leaves
        // all its reduced values as they were, not just those of the zero-sum sample.
        testing::internal::CaptureStderr();
        do_division(d, 0, terminal);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("#00"), std::string::npos);
        EXPECT_EQ(d.r_red[0], (std::vector<double>{100, 200, 300}));
    }
}

/* ---- divide: the dialogue ---- */

struct DialogueCase {
    const char *name;
    const char *input;
    int select;
    int result;
    // The target's own entry comes out 0 and the sky's stays 1 in every case.
    std::vector<int> row;               /* d.divide[select] afterwards */
    std::vector<std::string> bottom;    /* foot-strip texts after the two headers */
};

TEST(RedDivide, AnswersComplaintsAndRows)
{
    const std::string no = "You must type 'y' or 'n' only\n";
    const std::string q1 = "Wanna include curve#01? (y/n)";
    const std::string q2 = "Wanna include curve#02? (y/n)";
    /* curve 3, the sky, is never asked */
    const DialogueCase cases[] = {
        /* the last answer clears the question: "" */
        {"one line answers in a row", "yy", 0, 1, {0, 0, 0, 1}, {q1, q2, ""}},
        {"newline after answer is wrong", "y\ny\n", 0, 1, {0, 0, 0, 1},
         {q1, q2, no, q2, ""}},
        {"upper case, blank and other letters are wrong", "Yyx n", 0, 1,
         {0, 0, 1, 1}, {q1, no, q1, q2, no, q2, no, q2, ""}},
        {"only curve 2 compares", "ny", 0, 1, {0, 1, 0, 1}, {q1, q2, ""}},
    };
    // Answers are read one character at a time from standard input; anything but "y" or "n" draws
    // the complaint and the same question again. "Yyx n" runs: Y wrong, y takes curve 1, x and the
    // blank wrong, n leaves curve 2 out, giving {0, 0, 1, 1}; in "y\ny\n" the first line feed
    // counts as a wrong answer to the second question.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        four_curves();
        bc.select = k.select;
        feed_stdin(k.input);
        EXPECT_EQ(divide(viewer), k.result);
        EXPECT_EQ(d.divide[k.select], k.row);
        auto texts = screen.texts("bottom");
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts[0], "Active curve = # 00\n");
        EXPECT_EQ(texts[1], kMayDivide00);
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 2, texts.end()), k.bottom);
        // d.reducing is set once a division is done, and the target's reduced values, now
        // differing from the raw ones, are what d.r shows.
        EXPECT_EQ(d.reducing, 1);
        EXPECT_EQ(d.r[0], d.r_red[0]);          /* on screen at once */
        EXPECT_NE(d.r_red[0], d.r_raw[0]);
    }
}

TEST(RedDivide, AskedCurvesSkipTheTargetAndTheSkyAndDivideWithSkyRemovedFirst)
{
    four_curves();
    bc.select = 2;
    // With the sky added beforehand, dividing first subtracts it from every star (sky_flag 0,
    // stars back to raw), then divides curve 2 by curves 0 and 1: S = 110, 220, 330.
    ASSERT_EQ(add_sky(viewer), 1);
    feed_stdin("yy");
    EXPECT_EQ(divide(viewer), 1);
    auto texts = screen.texts("bottom");
    // Two headers, the questions for curves 0 and 1, and the clearing text: curve 2 is the target
    // and the sky is never asked.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "Active curve = # 02\n");
    EXPECT_EQ(texts[2], "Wanna include curve#00? (y/n)");
    EXPECT_EQ(texts[3], "Wanna include curve#01? (y/n)");
    EXPECT_EQ(texts[4], "");            /* the sky, curve 3, is not offered */
    EXPECT_EQ(d.divide[2], (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(d.sky_flag, 0);
    /* every star is sky-free again, the target then divided */
    EXPECT_EQ(d.r_red[0], d.r_raw[0]);
    EXPECT_EQ(d.r_red[1], d.r_raw[1]);
    const double mn = (660.0 / 3) / 2;  /* S = 110, 220, 330 */
    EXPECT_NEAR(d.r_red[2][2], 50 / 330.0 * mn, 1e-12);
    EXPECT_EQ(d.r[2], d.r_red[2]);
}

TEST(RedDivide, RefusalsChangeNothing)
{
    struct Case {
        const char *name;
        int mode, select;
        const char *input;
        std::vector<double> zero_comp;  /* replaces raw curve 1 when set */
        std::string last;
    } cases[] = {
        {"not reduced", RAW, 0, "yyy", {}, "You must switch display to REDUCED mode first"},
        {"transformed", TRANSFORMED, 0, "yyy", {}, "You must switch display to REDUCED mode first"},
        {"no selection", REDUCED, -1, "yyy", {}, "You must first select a curve to be divided"},
        {"end of input at once", REDUCED, 0, "", {}, "Division abandoned: no more input"},
        {"end of input midway", REDUCED, 0, "y\n", {}, "Division abandoned: no more input"},
        {"no comparison", REDUCED, 0, "nnn", {}, "No comparison curve chosen: division refused"},
        {"zero sum", REDUCED, 0, "ynn", {10, 0, 30},
         "Comparison curves sum to 0 in sample 1: division refused"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        four_curves();
        ASSERT_EQ(add_sky(viewer), 1);
        bc.kindofdisplay = k.mode;
        bc.select = k.select;
        // In "zero sum", "ynn" takes curve 1 alone, whose raw sample 1 is 0, hence the sum 0
        // there; in "end of input midway" the line feed after "y" is a wrong answer and the input
        // then runs out.
        if (!k.zero_comp.empty())
            d.r_raw[1] = k.zero_comp;
        const auto red = values_of(d.r_red), shown = values_of(d.r);
        feed_stdin(k.input);
        EXPECT_EQ(divide(viewer), 0);
        EXPECT_EQ(screen.last_bottom(), k.last);
        // Every refusal leaves every divide entry at 1, the reducing flag at 0 and the sky still
        // added, whatever answers were read before it.
        EXPECT_EQ(d.divide, std::vector<std::vector<int>>(4, std::vector<int>(4, 1)));
        EXPECT_EQ(d.reducing, 0);
        EXPECT_EQ(d.sky_flag, 1);
        EXPECT_EQ(values_of(d.r_red), red);
        EXPECT_EQ(values_of(d.r), shown);
    }
}

TEST(RedDivide, SecondDivisionCompounds)
{
    four_curves();
    feed_stdin("ynn\nynn\n");
    ASSERT_EQ(divide(viewer), 1);
    const double once = d.r_red[0][1];
    ASSERT_EQ(divide(viewer), 1);
    /* curve 1 alone: S(1) = 20, M = 20, n = 1, so sample 1 keeps scale 1 */
    EXPECT_DOUBLE_EQ(once, 200.0);
    // Sample 0 has S = 10 against M = 20, so each division by curve 1 alone doubles it: 100, then
    // 200, then 400 on the already divided values.
    EXPECT_DOUBLE_EQ(d.r_red[0][0], 100.0 * 2 * 2);
}

/* ---- restore ---- */

TEST(RedRestore, OneOrAllCurves)
{
    struct Case {
        int select;
        short sky_after;
        std::vector<bool> restored;
    } cases[] = {
        {1, 1, {false, true, false, false}},
        {-1, 0, {true, true, true, true}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.select);
        four_curves();
        d.divide[0] = {0, 0, 1, 1};
        d.reducing = 1;
        ASSERT_EQ(add_sky(viewer), 1);
        // A change of 1000 in sample 0 of every reduced curve tells the restored curves, back to
        // raw, from those left alone.
        for (auto &c : d.r_red)
            c[0] += 1000;
        const auto red = values_of(d.r_red);
        const auto marks = d.divide;
        bc.select = k.select;
        EXPECT_EQ(restore_curve(viewer), 1);
        EXPECT_EQ(d.reducing, 0);
        // Restoring one curve keeps the sky added (flag 1); restoring all brings every curve back
        // to raw and the flag to 0, the state the records start in.
        EXPECT_EQ(d.sky_flag, k.sky_after);
        EXPECT_EQ(values_of(d.r), values_of(d.r_red));  /* what is reduced now */
        EXPECT_EQ(d.divide, marks);
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(d.r_red[c], k.restored[c] ? d.r_raw[c] : red[c]) << c;
    }
}

TEST(RedRestore, RefusedOutsideReducedMode)
{
    for (int mode : {RAW, TRANSFORMED}) {
        four_curves();
        d.reducing = 1;
        d.r_red[0][0] = 5;
        bc.kindofdisplay = mode;
        // Outside REDUCED mode restore refuses without clearing d.reducing or touching the reduced
        // values.
        EXPECT_EQ(restore_curve(viewer), 0);
        EXPECT_EQ(screen.last_bottom(), "You must be in REDUCE mode");
        EXPECT_EQ(d.reducing, 1);
        EXPECT_EQ(d.r_red[0][0], 5);
    }
}

}  // namespace
