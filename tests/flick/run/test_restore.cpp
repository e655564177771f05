/*
 * What the run gives a restored session: the reduced values made again
 * from the counts at the levels the divisions were made with, the sky
 * taken off for a division to the last bit, and the prewhitening's table
 * as it was found, each step of it to take back.
 */
#include <gtest/gtest.h>

#include "run_log.h"
#include "scratch.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

/* Lines i0..i1-1 of a run of a target, two comparisons and the sky, with
 * decimals that make sums and differences round. */
std::string lines(int i0, int i1)
{
    std::string text;
    char buf[160];
    for (int i = i0; i < i1; i++) {
        const double x = i * 0.00713;
        const double glass = 1.0 + 0.05 * std::sin(2.0 * M_PI * 0.4 * x);
        std::snprintf(buf, sizeof buf, "%.6f %.4f %.4f %.4f %.4f\n", 2459000.3 + x,
                      1500.0 * glass * (1.0 + 0.02 * std::sin(2.0 * M_PI * 9.3 * x)) +
                          0.7 * std::sin(i * i * 0.7),
                      1000.0 * glass + 0.3 * std::sin(i * 1.3), 700.0 * glass + 0.1 * i,
                      40.0 + std::sin(i * 0.9));
        text += buf;
    }
    return text;
}

/* Curve 0 divided by curves 1 and 2. */
std::vector<int> comparisons_1_2()
{
    return {EXCLUDED, INCLUDED, INCLUDED, EXCLUDED};
}

TEST(RunRestore, EachDivisionAtItsKeptLevelGivesTheValuesOfTheGrownRun)
{
    const std::string path = scratch::write("grows.txt", lines(0, 300));
    OneRun live;
    ASSERT_TRUE(live.load(path));
    divide_curve(live.d, 0, comparisons_1_2(), live.log);
    const double level = live.d.level[0];
    scratch::write("grows.txt", lines(0, 340));
    live.reread(path, REDUCED);         /* the new samples at the kept level */
    ASSERT_EQ(live.d.nr, 340);
    ASSERT_EQ(live.d.level[0], level);

    OneRun next;                        /* started again on the grown file */
    ASSERT_TRUE(next.load(path));
    next.d.divide[0] = comparisons_1_2();
    next.d.divide[0][0] = INCLUDED;
    next.d.reducing = 1;
    next.d.level[0] = level;
    rebuild_reduction(next.d, next.log);
    for (int i = 0; i < 340; i++)
        ASSERT_EQ(next.d.r_red[0][i], live.d.r_red[0][i]) << i;
    EXPECT_EQ(next.d.level[0], level);

    /* without a level, the division is made afresh over the whole run */
    next.d.level[0] = std::nan("");
    rebuild_reduction(next.d, next.log);
    EXPECT_NE(next.d.level[0], level);
    EXPECT_EQ(next.d.r_red[0][0], live.d.r_raw[0][0] /
                                      (live.d.r_raw[1][0] + live.d.r_raw[2][0]) *
                                      next.d.level[0]);
}

TEST(RunRestore, TheSkyTakenOffForADivisionLeavesTheCountsToTheLastBit)
{
    OneRun r;
    ASSERT_TRUE(r.load(scratch::write("sky.txt", lines(0, 50))));
    std::string refusal;
    ASSERT_TRUE(add_sky(r.d, refusal));
    /* the sum and the difference in floating point would not give every
     * count back (as 0.1 + 0.2 - 0.2 is not 0.1) */
    bool rounds = false;
    for (int i = 0; i < 50; i++)
        rounds = rounds || (r.d.r_raw[1][i] + r.d.r_raw[3][i]) - r.d.r_raw[3][i] !=
                               r.d.r_raw[1][i];
    ASSERT_TRUE(rounds);
    divide_curve(r.d, 0, comparisons_1_2(), r.log);
    EXPECT_EQ(r.d.sky_flag, 0);
    for (int k : {1, 2})
        for (int i = 0; i < 50; i++)
            ASSERT_EQ(r.d.r_red[k][i], r.d.r_raw[k][i]) << k << " " << i;
    double total = 0.0;
    for (int i = 0; i < 50; i++)
        total += r.d.r_raw[1][i], total += r.d.r_raw[2][i];
    const double level = total / 50 / 2;
    for (int i = 0; i < 50; i++)
        ASSERT_EQ(r.d.r_red[0][i],
                  r.d.r_raw[0][i] / (r.d.r_raw[1][i] + r.d.r_raw[2][i]) * level) << i;
}

/* Two frequencies found on the run at `path`, and the table saved. */
std::string found_twice(OneRun &r, const std::string &path)
{
    EXPECT_TRUE(r.load(path));
    EXPECT_TRUE(prewhiten_start(r.pw, r.d, 0, r.log));
    EXPECT_TRUE(prewhiten_next(r.pw, r.d, r.log));
    EXPECT_TRUE(prewhiten_next(r.pw, r.d, r.log));
    return table_file(r.pw);
}

TEST(RunRestore, TheTableAsFoundAndEachStepToTakeBack)
{
    const std::string path = scratch::write("pulses.txt", lines(0, 400));
    OneRun live;
    const std::string table = found_twice(live, path);
    const std::vector<freq::Term> terms = live.pw.current.fit.terms;

    OneRun next;
    ASSERT_TRUE(next.load(path));
    ASSERT_TRUE(prewhiten_restore(next.pw, next.d, 0, live.pw.range, terms, next.log));
    EXPECT_EQ(table_file(next.pw), table);      /* to the last digit */
    EXPECT_EQ(next.pw.history.size(), 3u);
    ASSERT_TRUE(prewhiten_undo(next.pw, next.d, next.log));
    ASSERT_TRUE(prewhiten_undo(live.pw, live.d, live.log));
    ASSERT_EQ(next.pw.current.fit.terms.size(), 1u);
    const freq::Term &a = next.pw.current.fit.terms[0], &b = live.pw.current.fit.terms[0];
    EXPECT_NEAR(a.f, b.f, 1e-6 * b.sigma_f);
    EXPECT_NEAR(a.amp, b.amp, 1e-6 * b.sigma_amp);

    /* other data: the terms refitted, not the table as found */
    OneRun other;
    ASSERT_TRUE(other.load(scratch::write("other.txt", lines(0, 380))));
    ASSERT_TRUE(prewhiten_restore(other.pw, other.d, 0, live.pw.range, terms, other.log));
    ASSERT_EQ(other.pw.current.fit.terms.size(), 2u);
    EXPECT_NE(other.pw.current.fit.terms[0].f, terms[0].f);
    EXPECT_NEAR(other.pw.current.fit.terms[0].f, terms[0].f, 10 * terms[0].sigma_f);

    /* terms that cannot be fitted leave the analysis as it was */
    OneRun few;
    ASSERT_TRUE(few.load(scratch::write("few.txt", lines(0, 5))));
    EXPECT_FALSE(prewhiten_restore(few.pw, few.d, 0, {}, terms, few.log));
    EXPECT_EQ(few.pw.curve, -1);
    EXPECT_NE(few.log.out.find("refused"), std::string::npos) << few.log.out;
}

} // namespace
