/* The view commands: vertical zoom and scroll, paging, horizontal zoom,
 * show/hide, the cursor and its readout, jumps, resets and selection. */
#include <gtest/gtest.h>

#include "scratch.h"
#include "screen_log.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

/* nc curves of nr samples (time j / 10, value of curve i at sample j =
 * 100 * i + j), scale 1, magnification 1, shown; a 500x300 window at
 * magnification 1: xleng 100, dx 10, dyroll 15. */
void setup(int nc, int nr)
{
    make_records(nc, nr);
    for (int j = 0; j < nr; j++) {
        d.t[j] = j / 10.0;
        d.freq[j] = 1000.0 + j;
    }
    for (int i = 0; i < nc; i++)
        for (int j = 0; j < nr; j++)
            d.r[i][j] = 100 * i + j;
    GetBC(bc, d, window());
    screen.clear();
}

TEST(ViewYroll, FoldsIntoZeroToWindowHeight)
{
    struct {
        std::vector<int> steps;
        int yroll;
    } cases[] = {
        {{-1}, 285},
        {std::vector<int>(20, 1), 300},     /* wh itself is not folded */
        {std::vector<int>(21, 1), 15},
        {{-1, -1, 1}, 285},
        {std::vector<int>(21, -1), 285},    /* -315 -> -15 -> 285 */
    };
    for (const auto &c : cases) {
        setup(2, 100);
        for (int e : c.steps)
            EXPECT_EQ(yroll(bc, d, 0, e), 1);
        EXPECT_EQ(bc.yroll[0], c.yroll) << c.steps.size();
        EXPECT_EQ(bc.yroll[1], 0);
    }
}

TEST(ViewYroll, AllCurvesWithoutSelectionAndRefusals)
{
    setup(3, 100);
    EXPECT_EQ(yroll(bc, d, -1, 1), 1);
    EXPECT_EQ(bc.yroll, (std::vector<int>{15, 15, 15}));
    EXPECT_EQ(yroll(bc, d, 3, 1), 0);
    EXPECT_EQ(yroll(bc, d, 0, 0), 0);
    EXPECT_EQ(yroll(bc, d, -1, 0), 0);
    EXPECT_EQ(bc.yroll, (std::vector<int>{15, 15, 15}));
    EXPECT_TRUE(screen.calls.empty());
}

TEST(ViewYmag, StepsBoundsAndRefusals)
{
    setup(2, 100);
    for (int k = 0; k < 10; k++)
        EXPECT_EQ(ymag(bc, d, 0, 1), 1);
    EXPECT_DOUBLE_EQ(bc.ymag[0], 1024.0);
    EXPECT_DOUBLE_EQ(bc.ymag[1], 1.0);

    EXPECT_EQ(ymag(bc, d, -1, -1), 1);
    EXPECT_DOUBLE_EQ(bc.ymag[0], 512.0);
    EXPECT_DOUBLE_EQ(bc.ymag[1], 0.5);

    bc.ymag[0] = bc.ymagmx;
    bc.ymag[1] = 1.0 / bc.ymagmx;
    EXPECT_EQ(ymag(bc, d, 0, 1), 1);
    EXPECT_EQ(ymag(bc, d, 1, -1), 1);
    EXPECT_DOUBLE_EQ(bc.ymag[0], 4294967295.0);
    EXPECT_DOUBLE_EQ(bc.ymag[1], 1.0 / 4294967295.0);

    EXPECT_EQ(ymag(bc, d, 2, 1), 0);
    EXPECT_EQ(ymag(bc, d, 0, 0), 0);
    EXPECT_DOUBLE_EQ(bc.ymag[0], 4294967295.0);
}

TEST(ViewYmag, RenewsTheReadoutOfTheSelectedCurve)
{
    setup(2, 100);
    bc.select = 1;
    bc.cursor = 5;
    EXPECT_EQ(gcommand(viewer, 0xFF55), 1);     /* Prior: zoom in, the selected curve */
    EXPECT_DOUBLE_EQ(bc.ymag[1], 2.0);
    EXPECT_EQ(screen.last_bottom(),
              "Curve# 01 Point# 0005 t = 0.50 counts = 105");
    EXPECT_EQ(screen.count("segment"), 1);
}

struct PageCase {
    int xoff, cursor, e;
    int result, new_xoff, new_cursor;
};

TEST(ViewPage, StepsRefusalsAndTheCursor)
{
    /* 1000 samples, xleng 100, dx 10 */
    const PageCase cases[] = {
        {0, 0, 1, 1, 10, 10},
        {100, 150, -10, 1, 0, 50},
        {900, 950, 1, 1, 900, 960},     /* 910 + 100 > 1000: the view stays */
        {880, 900, 1, 1, 890, 910},
        {900, 950, -1, 1, 890, 940},
        {950, 960, -1, 1, 950, 950},    /* still past the end: refused, cursor kept in view */
        {5, 5, -1, 1, 0, 0},            /* stops at sample 0 */
        {900, 995, 10, 1, 900, 999},    /* never beyond the last sample */
        {900, 995, 1, 1, 900, 999},
        {0, 0, 2, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        setup(1, 1000);
        bc.xoff = c.xoff;
        bc.cursor = c.cursor;
        EXPECT_EQ(page(bc, d, c.e), c.result) << c.xoff << " " << c.e;
        EXPECT_EQ(bc.xoff, c.new_xoff) << c.xoff << " " << c.e;
        EXPECT_EQ(bc.cursor, c.new_cursor) << c.xoff << " " << c.e;
    }
}

TEST(ViewPage, CursorStaysWithinTheDataWhenTheViewIsEmpty)
{
    setup(1, 0);
    bc.cursor = 0;
    EXPECT_EQ(page(bc, d, 10), 1);
    EXPECT_EQ(bc.cursor, 0);
}

struct XmagCase {
    double xmag;
    int xleng, cursor, e;
    double new_xmag;
    int new_xleng, new_xoff;
};

TEST(ViewXmag, ZoomBoundsAndCentring)
{
    const XmagCase cases[] = {
        {1.0, 100, 500, 1, 2.0, 50, 475},
        {1.0, 100, 500, -1, 0.5, 200, 400},
        {1.0, 99, 0, 1, 2.0, 49, 0},
        {64.0, 1, 10, 1, 64.0, 1, 9},          /* (500 div 5) / 64 */
        {1.0 / 64, 6400, 0, -1, 1.0 / 64, 6400, 0},
        {1.0, 100, 990, -1, 0.5, 200, 890},    /* may reach past the end */
    };
    for (const auto &c : cases) {
        setup(1, 1000);
        bc.xmag = c.xmag;
        bc.xleng = c.xleng;
        bc.cursor = c.cursor;
        EXPECT_EQ(xmag(bc, c.e), 1);
        EXPECT_DOUBLE_EQ(bc.xmag, c.new_xmag) << c.xmag << " " << c.e;
        EXPECT_EQ(bc.xleng, c.new_xleng) << c.xmag << " " << c.e;
        EXPECT_EQ(bc.xoff, c.new_xoff) << c.xmag << " " << c.e;
        EXPECT_EQ(bc.dx, 10);
    }
}

/* At a bound the view length comes from the width divided by 5 in whole
 * pixels: 503 div 5 = 100, so 100 * 64 = 6400 (not 100.6 * 64 = 6438) and
 * 100 / 64 = 1. */
TEST(ViewXmag, BoundsUseTheWidthInWholeFifths)
{
    struct { double xmag; int e; int xleng; } cases[] = {
        {1.0 / 64, -1, 6400},
        {64.0, 1, 1},
    };
    for (const auto &c : cases) {
        setup(1, 1000);
        bc.ww = 503;
        bc.xmag = c.xmag;
        EXPECT_EQ(xmag(bc, c.e), 1);
        EXPECT_EQ(bc.xleng, c.xleng) << c.xmag;
    }
}

TEST(ViewXmag, InThenOutFrom99Gives98AndZeroIsRefused)
{
    setup(1, 1000);
    bc.xleng = 99;
    xmag(bc, 1);
    xmag(bc, -1);
    EXPECT_EQ(bc.xleng, 98);
    EXPECT_DOUBLE_EQ(bc.xmag, 1.0);
    EXPECT_EQ(xmag(bc, 0), 0);
    EXPECT_EQ(bc.xleng, 98);
}

struct ResetxCase {
    int e, result;
    double new_xmag;
    int new_xoff, new_xleng, new_dx;
};

TEST(ViewResetx, BackSpaceVariantsAtMagnificationFour)
{
    const ResetxCase cases[] = {
        {0, 1, 4.0, 0, 99, 19},      /* (500 - 4) / 5 = 99.2 */
        {1, 1, 1.0, 300, 99, 19},    /* (500 - 1) / 5 = 99.8 */
        {-1, 1, 1.0, 0, 99, 19},
        {2, 0, 4.0, 300, 25, 10},    /* refused: nothing changes */
    };
    for (const auto &c : cases) {
        setup(1, 1000);
        bc.xmag = 4.0;
        bc.xleng = 25;
        bc.xoff = 300;
        EXPECT_EQ(resetx(bc, c.e), c.result);
        EXPECT_DOUBLE_EQ(bc.xmag, c.new_xmag) << c.e;
        EXPECT_EQ(bc.xoff, c.new_xoff) << c.e;
        EXPECT_EQ(bc.xleng, c.new_xleng) << c.e;
        EXPECT_EQ(bc.dx, c.new_dx) << c.e;
    }
}

TEST(ViewResety, OneCurveOrAll)
{
    setup(3, 100);
    bc.yroll = {15, 30, 45};
    bc.ymag = {2, 4, 8};
    EXPECT_EQ(resety(bc, d, 1), 1);
    EXPECT_EQ(bc.yroll, (std::vector<int>{15, 0, 45}));
    EXPECT_EQ(bc.ymag, (std::vector<double>{2, 1, 8}));
    EXPECT_EQ(resety(bc, d, 3), 0);
    EXPECT_EQ(resety(bc, d, -1), 1);
    EXPECT_EQ(bc.yroll, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(bc.ymag, (std::vector<double>{1, 1, 1}));
}

struct ScurCase {
    int xmax, xleng, xoff, cursor, e;
    int new_xoff, new_cursor;
};

TEST(ViewScur, JumpsToStartAndEnd)
{
    const ScurCase cases[] = {
        {1000, 100, 400, 450, 0, 0, 0},
        {1000, 100, 0, 10, -1, 900, 999},
        {50, 100, 0, 10, -1, 0, 10},        /* all in view: nothing moves */
        {100, 100, 0, 10, -1, 0, 10},
        {1000, 100, 400, 10, 1, 400, 400},  /* other e: cursor kept in view */
    };
    for (const auto &c : cases) {
        setup(1, c.xmax);
        bc.xmax = c.xmax;
        bc.xleng = c.xleng;
        bc.xoff = c.xoff;
        bc.cursor = c.cursor;
        EXPECT_EQ(scur(bc, c.e), 1);
        EXPECT_EQ(bc.xoff, c.new_xoff) << c.xmax << " " << c.e;
        EXPECT_EQ(bc.cursor, c.new_cursor) << c.xmax << " " << c.e;
    }
    EXPECT_TRUE(screen.texts("bottom").empty());
}

TEST(ViewSupsho, TogglesAndRemembersWhatIsOnTheScreen)
{
    setup(3, 100);
    bc.act = {1, 0, 1};
    bc.act_old = bc.act;
    EXPECT_EQ(supsho(bc, d, -1), 1);
    EXPECT_EQ(bc.act, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(bc.act_old, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(supsho(bc, d, -1), 1);
    EXPECT_EQ(bc.act, (std::vector<int>{1, 0, 1}));

    EXPECT_EQ(supsho(bc, d, 2), 1);
    EXPECT_EQ(bc.act, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(bc.act_old[2], 1);
    EXPECT_EQ(supsho(bc, d, 3), 0);
    EXPECT_EQ(bc.act, (std::vector<int>{1, 0, 0}));
}

TEST(ViewCursor, MoveShowsTheReadoutAndDrawsTheSegment)
{
    setup(2, 1000);
    bc.select = 1;
    EXPECT_EQ(move_cursor(viewer, 5), 0);
    EXPECT_EQ(bc.cursor, 5);
    EXPECT_EQ(screen.last_bottom(),
              "Curve# 01 Point# 0005 t = 0.50 counts = 105");
    EXPECT_EQ(screen.count("segment"), 1);      /* first cursor: nothing to erase */
    EXPECT_EQ(bc.oselect, 1);

    screen.clear();
    move_cursor(viewer, 1);
    EXPECT_EQ(screen.count("segment"), 2);      /* the new one and the old one */

    bc.kindofdisplay = TRANSFORMED;             /* no spectrum held: X is the time */
    move_cursor(viewer, 0);
    EXPECT_EQ(screen.last_bottom(),
              "Curve# 01 Point# 0006 t = 0.60 counts = 106");

    d.ft_shown.assign(2, 1);                    /* a spectrum: X is the frequency */
    move_cursor(viewer, 0);
    EXPECT_EQ(screen.last_bottom(),
              "Curve# 01 Point# 0006 f = 1006.000 cycles per time unit amplitude = 106 ppm");

    d.r[1][6] = std::numeric_limits<double>::infinity();
    move_cursor(viewer, 0);
    EXPECT_EQ(screen.last_bottom(),
              "Curve# 01 Point# 0006 f = 1006.000 cycles per time unit amplitude = inf ppm");
}

/* A spectrum's readout gives the frequency to the resolution 1/T: over
 * T = 10 days 0.1 c/d, so two decimals of c/d, and 1.157 uHz (1 c/d is
 * 1e6/86400 uHz), so one of uHz; the amplitude in the band's unit (ppt
 * once the band passes a thousand ppm).  Over 2000 s in seconds, Hz to
 * 5e-4 Hz: five decimals, one below the resolution. */
TEST(ViewReadout, FrequencyToTheResolutionAndAmplitudeInTheBandsUnit)
{
    setup(1, 1001);
    for (int j = 0; j < 1001; j++)
        d.t[j] = 2460000.0 + j * 0.01;
    d.freq[7] = 10.0;
    d.r[0][7] = 1500.0;
    d.ft_shown.assign(1, 1);
    bc.kindofdisplay = TRANSFORMED;
    bc.plot_bands.assign(1, Band{});
    bc.plot_bands[0].hi = 2000.0;
    char text[MSGLEN];
    bc.select = 0;
    readout(bc, d, 7, text, sizeof text);
    EXPECT_STREQ(text, "Curve# 00 Point# 0007 f = 10.00 c/d (115.7 uHz) amplitude = 1.5 ppt");

    setup(1, 201);
    for (int j = 0; j < 201; j++)
        d.t[j] = j * 10.0;
    d.freq[3] = 0.0123456;
    d.r[0][3] = 250.0;
    d.ft_shown.assign(1, 1);
    bc.kindofdisplay = TRANSFORMED;
    bc.select = 0;
    readout(bc, d, 3, text, sizeof text);
    EXPECT_STREQ(text, "Curve# 00 Point# 0003 f = 0.01235 Hz amplitude = 250 ppm");
}

struct RefusedMove {
    int nr, xoff, cursor, select, x;
};

TEST(ViewCursor, MovesOutsideTheViewOrDataOrWithoutSelectionAreRefused)
{
    const RefusedMove cases[] = {
        {1000, 100, 100, 0, -1},    /* left of the view */
        {1000, 100, 199, 0, 1},     /* right of the view */
        {50, 0, 49, 0, 1},          /* past the last sample */
        {1000, 0, 10, -1, 1},       /* no curve selected */
    };
    for (const auto &c : cases) {
        setup(1, c.nr);
        bc.xoff = c.xoff;
        bc.cursor = c.cursor;
        bc.select = c.select;
        EXPECT_EQ(move_cursor(viewer, c.x), 0);
        EXPECT_EQ(bc.cursor, c.cursor);
        EXPECT_TRUE(screen.calls.empty()) << c.cursor << " " << c.x;
    }
}

TEST(ViewSelect, SelectingDrawsTheCursorAndErasesThePreviousOne)
{
    setup(3, 100);
    chk_crv_sel(viewer, 0);
    EXPECT_EQ(bc.select, 0);
    EXPECT_EQ(bc.oselect, 0);
    EXPECT_EQ(screen.last_bottom().rfind("Curve# 00 Point# 0000", 0), 0u);

    screen.clear();
    chk_crv_sel(viewer, 2);
    EXPECT_EQ(bc.select, 2);
    EXPECT_EQ(bc.oselect, 2);
    std::vector<std::string> colors = screen.texts("color");
    EXPECT_EQ(colors, (std::vector<std::string>{"yellow", "white"}));
}

/* Loads `text` as the data file and paints the picture with its axes and
 * legend, curve `select` chosen; returns the texts drawn in the window. */
std::vector<std::string> painted_texts(const std::string &text, int select)
{
    std::string path = scratch::write("named.dat", text);
    reset_records();
    testing::internal::CaptureStdout();
    Loaddata(path.c_str());
    testing::internal::GetCapturedStdout();
    bc.repaint = 1;
    bc.axes = 1;
    GetBC(bc, d, window());
    ReMap(sc);
    bc.select = select;
    screen.clear();
    Paint(sc);
    return screen.texts("text");
}

bool has(const std::vector<std::string> &texts, const std::string &t)
{
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

TEST(ViewNames, HeaderRowNamesTheCurvesInTheLegendAndTheReadout)
{
    const std::string rows = "2460000.10 120 340 15\n"
                             "2460000.11 121 341 16\n"
                             "2460000.12 122 342 17\n";
    /* names, a short header (the last curve unnamed), and none */
    struct Case {
        const char *name, *header;
        std::vector<std::string> legend;    /* curve 1 selected */
        const char *readout;                /* start of curve 1's readout */
    };
    const Case cases[] = {
        {"named", "BJD V1432_Aql comp sky\n", {"0 V1432_Aql", "[1 comp]", "2 sky"},
         "Curve# 01 (comp) Point# 0002 t = 2460000.120000 "},
        {"short header", "BJD V1432_Aql comp\n", {"0 V1432_Aql", "[1 comp]", "2"},
         "Curve# 01 (comp) Point# 0002 t = "},
        {"no header", "", {"0", "[1]", "2"}, "Curve# 01 Point# 0002 t = "},
        {"long name cut", "t a_name_of_thirty_characters_ b c\n",
         {"0 a_name_of_thirty_cha", "[1 b]", "2 c"}, "Curve# 01 (b) Point# 0002 "},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        auto texts = painted_texts(k.header + rows, 1);
        for (const auto &label : k.legend)
            EXPECT_TRUE(has(texts, label)) << label;
        char text[MSGLEN];
        readout(bc, d, 2, text, sizeof text);
        EXPECT_EQ(std::string(text).rfind(k.readout, 0), 0u) << text;
    }
}

TEST(ViewSelect, UnknownCurveIsRefusedAndTheDrawnOneComesBack)
{
    setup(5, 100);
    chk_crv_sel(viewer, 2);             /* cursor of curve 2 on the screen */
    bc.select = -1;             /* deselected */
    screen.clear();
    chk_crv_sel(viewer, 7);
    EXPECT_EQ(screen.last_bottom(), "You have only 05 stars in your data");
    EXPECT_EQ(bc.select, 2);
    EXPECT_EQ(screen.count("segment"), 0);

    setup(5, 100);              /* nothing drawn yet: none selected */
    chk_crv_sel(viewer, 7);
    EXPECT_EQ(bc.select, -1);
}

} // namespace
