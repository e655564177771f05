/* The phase diagram: where the folded samples are painted, and the key
 * that opens and closes it. */
#include <gtest/gtest.h>

#include "scratch.h"
#include "screen_log.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int NR = 40;
constexpr double F = 7.5;                   /* cycles per day */
constexpr int X0 = 50, Y0 = 20, W = 400, H = 200;

/* Curve 1 a sinusoid of frequency F on uneven Julian Dates, sample 5
 * deleted, in REDUCED mode with the painted picture's plot area. */
void setup()
{
    make_records(2, NR);
    for (int j = 0; j < NR; j++) {
        d.t[j] = 2460000.25 + 0.0123 * j + 0.0007 * j * j;
        double tt = d.t[j] - d.t[0];
        d.r_red[1][j] = 100.0 + 10.0 * std::sin(2.0 * M_PI * F * tt);
        d.r_raw[1][j] = d.r_red[1][j];
    }
    d.del[1][5] = DELETED;
    bc.kindofdisplay = REDUCED;
    bc.repaint = 1;
    bc.px = X0;
    bc.py = Y0;
    bc.ww = W;
    bc.wh = H;
    bc.select = 1;
    screen.clear();
}

/* The folded samples: the first run painted (the binned means follow). */
const ScreenCall *points_run()
{
    for (const ScreenCall &c : screen.calls)
        if (c.what == "run")
            return &c;
    return nullptr;
}

/* The runs painted after the samples: the means' line and their marks. */
std::vector<const ScreenCall *> mean_runs()
{
    std::vector<const ScreenCall *> runs;
    for (const ScreenCall &c : screen.calls)
        if (c.what == "run" && &c != points_run())
            runs.push_back(&c);
    return runs;
}

TEST(Phase, EachKeptSampleIsPaintedTwiceAtItsPhase)
{
    setup();
    bc.fold_f = F;
    bc.fold_curve = 1;
    Paint(sc);

    const ScreenCall *run = points_run();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->points.size(), 2u * (NR - 1));   /* the deleted one left out */

    std::vector<int> ys;
    std::vector<double> vs;
    std::size_t k = 0;
    for (int j = 0; j < NR; j++) {
        if (j == 5)
            continue;
        /* the phase from the time since the first sample, computed here */
        double cycles = (d.t[j] - d.t[0]) * F;
        double phase = cycles - std::floor(cycles);
        for (int copy = 0; copy < 2; copy++) {
            double expect = X0 + (phase + copy) / 2.0 * (W - 1);
            EXPECT_NEAR(run->points[k + copy].x, expect, 1.0) << "sample " << j;
            EXPECT_GE(run->points[k + copy].y, Y0);
            EXPECT_LT(run->points[k + copy].y, Y0 + H);
        }
        EXPECT_EQ(run->points[k].y, run->points[k + 1].y);
        ys.push_back(run->points[k].y);
        vs.push_back(d.r_red[1][j]);
        k += 2;
    }
    /* higher values higher up */
    for (std::size_t a = 0; a < vs.size(); a++)
        for (std::size_t b = 0; b < vs.size(); b++)
            if (vs[a] > vs[b] + 1.0) {
                EXPECT_LE(ys[a], ys[b]);
            }

    /* drawn in the curve's colour */
    std::string colour;
    for (const auto &c : screen.calls) {
        if (&c == run)
            break;
        if (c.what == "color")
            colour = c.text;
    }
    EXPECT_EQ(colour, bc.color[1]);
}

/* Four bins of phase: the mean of each, computed here from the phases,
 * stands at the bin's middle, twice over (0 to 2), higher means higher
 * up; with no bins nothing is drawn over the points. */
TEST(Phase, BinnedMeansStandAtTheBinsMiddles)
{
    setup();
    bc.fold_f = F;
    bc.fold_curve = 1;
    bc.fold_bins = 4;
    Paint(sc);
    std::vector<const ScreenCall *> runs = mean_runs();
    ASSERT_EQ(runs.size(), 2u);
    const ScreenCall &line = *runs[0];
    EXPECT_EQ(line.cnct, 1);
    ASSERT_EQ(line.points.size(), 8u);
    double sum[4] = {}, n[4] = {};
    for (int j = 0; j < NR; j++) {
        if (j == 5)
            continue;
        const double cycles = (d.t[j] - d.t[0]) * F;
        const int b = static_cast<int>((cycles - std::floor(cycles)) * 4);
        sum[b] += d.r_red[1][j];
        n[b] += 1;
    }
    for (int k = 0; k < 8; k++) {
        const double phase = (k / 4 + (k % 4 + 0.5) / 4.0) / 2.0;
        EXPECT_NEAR(line.points[k].x, X0 + phase * (W - 1), 1.0) << k;
    }
    for (int a = 0; a < 4; a++)
        for (int b = 0; b < 4; b++)
            if (sum[a] / n[a] > sum[b] / n[b] + 0.5) {
                EXPECT_LT(line.points[a].y, line.points[b].y) << a << " " << b;
            }
    screen.clear();
    bc.fold_bins = 0;
    Paint(sc);
    EXPECT_TRUE(mean_runs().empty());
}

/* The diagram has a value axis with numbers, and its title stands on the
 * head strip. */
TEST(Phase, ValueAxisHasNumbersAndTheTitleIsOnTheHeadStrip)
{
    setup();
    scratch::feed_stdin("7.5\n");
    EXPECT_EQ(fold_view(viewer), 1);
    EXPECT_EQ(screen.texts("top").back().find("Phase diagram: curve 1 folded on f = 7.5"),
              0u);
    screen.clear();
    Paint(sc);
    int numbers = 0;
    for (const ScreenCall &c : screen.calls)
        if (c.what == "text" && !c.text.empty() && c.text.find_first_not_of("-.0123456789")
                                                       == std::string::npos)
            numbers++;
    EXPECT_GE(numbers, 5 + 2);          /* five phases and some values */
}

TEST(Phase, KeyTakesATypedFrequencyAndClosesAgain)
{
    setup();
    scratch::feed_stdin("7.5 left over\n");
    EXPECT_EQ(fold_view(viewer), 1);
    EXPECT_EQ(bc.fold_f, 7.5);
    EXPECT_EQ(bc.fold_curve, 1);
    EXPECT_EQ(fold_view(viewer), 1);
    EXPECT_EQ(bc.fold_f, 0.0);
    EXPECT_EQ(screen.last_bottom(), "Phase diagram closed");
}

TEST(Phase, KeyTakesTheCursorsFrequencyFromAShownSpectrum)
{
    setup();
    bc.kindofdisplay = TRANSFORMED;
    d.ft_shown.assign(2, 0);
    d.ft_shown[1] = 1;
    d.freq.assign(NR, 0.0);
    for (int j = 0; j < NR; j++)
        d.freq[j] = 0.5 * (j + 1);
    bc.cursor = 14;
    scratch::feed_stdin("");            /* nothing is asked */
    EXPECT_EQ(fold_view(viewer), 1);
    EXPECT_EQ(bc.fold_f, 7.5);
}

/* The diagram shows the selected curve: selecting another one folds that
 * one on the same frequency, and closing the diagram keeps the selection. */
TEST(Phase, DiagramFollowsAndKeepsTheSelection)
{
    setup();
    bc.select = 0;
    scratch::feed_stdin("7.5\n");
    EXPECT_EQ(fold_view(viewer), 1);
    EXPECT_EQ(bc.fold_curve, 0);
    chk_crv_sel(viewer, 1);
    EXPECT_EQ(bc.select, 1);
    EXPECT_EQ(bc.fold_curve, 1);
    EXPECT_EQ(bc.fold_f, 7.5);
    screen.clear();
    Paint(sc);
    const ScreenCall *run = points_run();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->points.size(), 2u * (NR - 1));   /* curve 1, its deleted sample out */
    EXPECT_EQ(fold_view(viewer), 1);
    EXPECT_EQ(bc.fold_f, 0.0);
    EXPECT_EQ(bc.select, 1);
}

TEST(Phase, RefusalsLeaveNoDiagram)
{
    struct Case {
        const char *input;
        int select;
        const char *message;
    } cases[] = {
        {"abc\n", 1, "The frequency must be a positive number: no phase diagram"},
        {"-3\n", 1, "The frequency must be a positive number: no phase diagram"},
        {"0\n", 1, "The frequency must be a positive number: no phase diagram"},
        {"", 1, "No frequency read: no phase diagram"},
        {"7.5\n", -1, "Need to select a curve to fold!"},
    };
    for (const Case &c : cases) {
        setup();
        bc.select = c.select;
        scratch::feed_stdin(c.input);
        EXPECT_EQ(fold_view(viewer), 0) << c.input;
        EXPECT_EQ(bc.fold_f, 0.0) << c.input;
        EXPECT_EQ(screen.last_bottom(), c.message) << c.input;
    }
}

} // namespace
