/*
 * The timing and period-search keys as a user meets them: e times the
 * minimum in the window the view and the mark give, Shift e takes it
 * back, v shows the BLS and PDM periodograms in turn, painted with their
 * own unit and axis and read out at the cursor.
 */
#include <gtest/gtest.h>

#include "screen_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr long SHIFT = 1L << 16, CONTROL = 4L << 16;
constexpr long K_E = 'e', K_V = 'v', K_SPACE = 0x20;

constexpr double T0 = 2460000.30012;        /* the eclipse's minimum */
constexpr int NR = 400;

/* Curve 1 an eclipse of depth 0.4 about T0 (0.2 d of samples, noise
 * 0.003), curve 0 flat; REDUCED mode in a 500x300 window, curve 1
 * selected, the cursor on the sample nearest T0. */
void eclipse_setup()
{
    make_records(2, NR);
    std::mt19937 gen(3);
    std::normal_distribution<double> noise(0.0, 0.003);
    for (int i = 0; i < NR; i++) {
        d.t[i] = 2460000.2 + 0.0005 * i;
        const double x = (d.t[i] - T0) / 0.02;
        d.r_raw[1][i] = d.r_red[1][i] = 1.0 - 0.4 * std::exp(-0.5 * x * x) + noise(gen);
        d.r_raw[0][i] = d.r_red[0][i] = 1.0 + noise(gen);
    }
    bc.kindofdisplay = REDUCED;
    show_version(d, REDUCED);
    GetBC(bc, d, window());
    ReMap(sc);
    bc.select = 1;
    bc.cursor = 200;
    screen.clear();
}

/* The minimum the table should get for the window from..to. */
timing::Event expected(double from, double to, bool recentre)
{
    MinimaTable here;
    QuietLog quiet;
    EXPECT_TRUE(add_minimum(here, d, 1, REDUCED, MinimumWindow{from, to, recentre}, quiet));
    return here.events.empty() ? timing::Event{} : here.events[0];
}

std::string run(long code)
{
    testing::internal::CaptureStdout();
    gcommand(viewer, code);
    return testing::internal::GetCapturedStdout();
}

TEST(TimingKeys, EWithoutAMarkTimesHalfTheViewAboutTheCursor)
{
    eclipse_setup();
    const int first = bc.xoff, last = std::min(bc.xoff + bc.xleng, NR) - 1;
    const double quarter = 0.25 * (d.t[last] - d.t[first]);
    const timing::Event want =
        expected(d.t[200] - quarter, d.t[200] + quarter, true);

    const std::string out = run(K_E);
    ASSERT_EQ(mt.events.size(), 1u) << out;
    EXPECT_EQ(mt.events[0].time, want.time);
    EXPECT_EQ(mt.events[0].npts, want.npts);
    EXPECT_NEAR(mt.events[0].time, T0, 3.0 * mt.events[0].sigma);
    EXPECT_EQ(out, minimum_text(mt, 0));
    EXPECT_EQ(screen.last_bottom() + "\n", out);
}

TEST(TimingKeys, EFromTheMarkServesOneMinimum)
{
    eclipse_setup();
    bc.cursor = 120;
    run(CONTROL | K_SPACE);
    bc.cursor = 300;
    run(K_E);
    ASSERT_EQ(mt.events.size(), 1u);
    EXPECT_EQ(mt.events[0].time, expected(d.t[120], d.t[300], false).time);
    EXPECT_EQ(bc.marked, 0);

    /* the mark used, the next minimum is timed about the cursor */
    bc.cursor = 200;
    run(K_E);
    ASSERT_EQ(mt.events.size(), 2u);
    const int first = bc.xoff, last = std::min(bc.xoff + bc.xleng, NR) - 1;
    const double quarter = 0.25 * (d.t[last] - d.t[first]);
    EXPECT_EQ(mt.events[1].time, expected(d.t[200] - quarter, d.t[200] + quarter, true).time);

    EXPECT_EQ(run(SHIFT | K_E), "Minimum 2 taken back; 1 in the table\n");
    run(SHIFT | K_E);
    run(SHIFT | K_E);
    EXPECT_EQ(screen.last_bottom(), "No minimum to take back");
}

TEST(TimingKeys, ERefusesWithoutACurveOrOnASpectrum)
{
    eclipse_setup();
    bc.select = -1;
    run(K_E);
    EXPECT_EQ(screen.last_bottom(), "Need to select a curve before you time a minimum!");
    bc.select = 1;
    d.ft_shown.assign(2, 1);
    bc.kindofdisplay = TRANSFORMED;
    run(K_E);
    EXPECT_EQ(screen.last_bottom(), "Minima are timed in RAW or REDUCED mode");
    EXPECT_TRUE(mt.events.empty());
}

/* Curve 0 a transit of period 1.7 d (depth 1 %, 0.08 d) on 10 days of
 * 2000 samples, in TRANSFORMED mode of the painted picture with axes and
 * bands, selected. */
void transit_setup(bool painted)
{
    make_records(1, 2000);
    std::mt19937 gen(11);
    std::normal_distribution<double> noise(0.0, 0.001);
    for (int i = 0; i < d.nr; i++) {
        d.t[i] = 2460000.0 + 10.0 * i / d.nr;
        const double phase = std::fmod(d.t[i] - 2459999.9, 1.7) / 1.7;
        d.r_raw[0][i] = d.r_red[0][i] = 1.0 - (phase < 0.08 / 1.7 ? 0.01 : 0.0) + noise(gen);
    }
    bc.repaint = bc.axes = bc.bands = painted ? 1 : 0;
    bc.kindofdisplay = TRANSFORMED;
    show_version(d, TRANSFORMED);
    GetBC(bc, d, window());
    ReMap(sc);
    bc.select = 0;
    screen.clear();
}

TEST(TimingKeys, VShowsBlsThenPdmThenTheSpectrumAgain)
{
    transit_setup(true);
    const std::string bls = run(K_V);
    EXPECT_EQ(d.ft_source[0], FT_OF_BLS);
    EXPECT_NEAR(pg.bls.period, 1.7, 0.08 * 1.7 / 10.0);
    EXPECT_EQ(bls, periodogram_text(pg));
    EXPECT_EQ(screen.last_bottom() + "\n", bls);
    EXPECT_EQ(screen.texts("top").back().find("BLS periodogram of curve 0: best period"),
              0u) << screen.texts("top").back();

    run(K_V);
    EXPECT_EQ(d.ft_source[0], FT_OF_PDM);
    EXPECT_TRUE(shows_periodogram(d, TRANSFORMED, 0));
    run(K_V);
    EXPECT_EQ(d.ft_source[0], FT_OF_DATA);
    EXPECT_TRUE(shows_spectrum(d, TRANSFORMED, 0));
    EXPECT_FALSE(shows_periodogram(d, TRANSFORMED, 0));
}

TEST(TimingKeys, VRefusesOutsideTransformedModeAndInTheClassicPicture)
{
    const struct {
        bool painted;
        int mode;
        const char *said;
    } cases[] = {
        {false, TRANSFORMED, "The periodograms need the painted picture (not -classic)"},
        {true, REDUCED, "You must switch display to TRANSFORMED mode first"},
    };
    for (const auto &c : cases) {
        transit_setup(c.painted);
        bc.kindofdisplay = c.mode;
        run(K_V);
        EXPECT_EQ(screen.last_bottom(), c.said);
        EXPECT_EQ(pg.curve, -1);
    }
}

TEST(TimingKeys, APeriodogramIsPaintedWithItsUnitAndPeriodsAndReadOut)
{
    transit_setup(true);
    run(K_V);
    screen.clear();
    XreDraw(sc);
    Paint(sc);
    const auto texts = screen.texts("text");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "SR"), texts.end());
    const auto axis = std::find_if(texts.begin(), texts.end(), [](const std::string &t) {
        return t.rfind("frequency [c/d]   periods in view ", 0) == 0;
    });
    ASSERT_NE(axis, texts.end());
    char periods[64];
    std::snprintf(periods, sizeof periods, "%.4g - %.4g d",
                  1.0 / d.freq[std::min(bc.xoff + pl.mxl, d.nr) - 1], 1.0 / d.freq[bc.xoff]);
    EXPECT_NE(axis->find(periods), std::string::npos) << *axis;

    /* the readout at the highest point shown */
    const int p = static_cast<int>(std::max_element(d.r[0].begin(), d.r[0].end()) - d.r[0].begin());
    char text[MSGLEN], want[64];
    readout(bc, d, p, text, sizeof text);
    std::snprintf(want, sizeof want, " d SR = %.4g", d.r[0][p]);
    EXPECT_NE(std::string(text).find(want), std::string::npos) << text;
    std::snprintf(want, sizeof want, "P = %.7g d", 1.0 / d.freq[p]);
    EXPECT_NE(std::string(text).find(want), std::string::npos) << text;
}

} // namespace
