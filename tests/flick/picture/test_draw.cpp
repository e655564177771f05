/* XOR drawing: the order of runs and colours of the quick and the update
 * draw, erasing hidden curves, the cursor segment and the full refresh. */
#include <gtest/gtest.h>

#include "screen_log.h"

#include <string>
#include <vector>

namespace {

/* nc curves of nr samples (value of curve i at sample j = 10 * i + j),
 * scale 1, magnification 1, all shown and on the screen as at load; a
 * 500x300 window. */
void setup(int nc, int nr)
{
    make_records(nc, nr);
    for (int i = 0; i < nc; i++)
        for (int j = 0; j < nr; j++)
            d.r[i][j] = 10 * i + j;
}

/* The calls as "color:name", "run:<points>" and "segment" in order. */
std::vector<std::string> trace()
{
    std::vector<std::string> out;
    for (const auto &c : screen.calls) {
        if (c.what == "color")
            out.push_back("color:" + c.text);
        else if (c.what == "run")
            out.push_back("run:" + std::to_string(c.points.size()));
        else
            out.push_back(c.what);
    }
    return out;
}

/* The y of the first point of every run drawn, in order. */
std::vector<int> run_heads()
{
    std::vector<int> out;
    for (const auto &c : screen.calls)
        if (c.what == "run" && !c.points.empty())
            out.push_back(c.points[0].y);
    return out;
}

using Trace = std::vector<std::string>;

TEST(DrawQuick, ShownCurvesInOrderThenTheCursorAndTheOldSetFollows)
{
    setup(3, 50);
    bc.act[1] = 0;
    bc.select = 2;
    bc.cursor = 4;
    GetBC(bc, d, window());
    ReMap(sc);
    screen.clear();
    QDraw(sc);
    EXPECT_EQ(trace(), (Trace{"color:white", "run:50", "color:yellow", "run:50",
                              "color:yellow", "segment"}));
    EXPECT_EQ(run_heads(), (std::vector<int>{300, 300 - 20}));
    EXPECT_EQ(pl.no, 100);
    EXPECT_EQ(bc.ao, 2);
    EXPECT_EQ(pl.o[99].y, pl.n[99].y);
    EXPECT_EQ(pl.nocursor[0].y, 300 - 24 - 1);
    EXPECT_EQ(bc.act_old[1], 1);         /* the quick draw leaves it */
}

TEST(DrawUpdate, NewSetThenOldSetInEachCurvesColour)
{
    setup(2, 50);
    bc.cnct = 1;
    XreDraw(sc);
    bc.yroll[0] = 15;
    screen.clear();
    ReDraw(sc);
    EXPECT_EQ(trace(), (Trace{"color:white", "run:50", "color:green", "run:50",
                              "color:white", "run:50", "color:green", "run:50"}));
    EXPECT_EQ(run_heads(), (std::vector<int>{285, 290, 300, 290}));
    for (const auto &c : screen.calls) {
        if (c.what == "run") {
            EXPECT_EQ(c.cnct, 1);
        }
    }
    EXPECT_EQ(pl.o[0].y, 285);           /* the new set is now the old one */
}

TEST(DrawUpdate, HiddenCurveIsOnlyErasedAndShownAgainOnlyDrawn)
{
    setup(3, 40);
    XreDraw(sc);
    supsho(bc, d, 1);
    screen.clear();
    ReDraw(sc);
    EXPECT_EQ(trace(), (Trace{"color:white", "run:40", "color:yellow", "run:40",
                              "color:white", "run:40", "color:green", "run:40",
                              "color:yellow", "run:40"}));
    EXPECT_EQ(run_heads(), (std::vector<int>{300, 280, 300, 290, 280}));
    EXPECT_EQ(bc.act_old, (std::vector<int>{1, 0, 1}));

    supsho(bc, d, 1);
    screen.clear();
    ReDraw(sc);
    EXPECT_EQ(trace(), (Trace{"color:white", "run:40", "color:green", "run:40",
                              "color:yellow", "run:40",
                              "color:white", "run:40", "color:yellow", "run:40"}));
    EXPECT_EQ(bc.act_old, (std::vector<int>{1, 1, 1}));
}

TEST(DrawUpdate, NoShownCurveStillErasesTheOldRuns)
{
    setup(2, 30);
    XreDraw(sc);
    supsho(bc, d, -1);
    screen.clear();
    ReDraw(sc);
    EXPECT_EQ(bc.a, 0);
    EXPECT_EQ(trace(), (Trace{"color:white", "run:30", "color:green", "run:30"}));
    EXPECT_EQ(pl.no, 0);
    EXPECT_EQ(bc.ao, 0);

    screen.clear();
    ReDraw(sc);                           /* nothing on the screen, nothing drawn */
    EXPECT_TRUE(screen.calls.empty());
}

struct CursorCase {
    int select, oselect;
    Trace calls;
};

TEST(DrawCursor, UpdateErasesTheOldSegmentInItsOwnColour)
{
    const CursorCase cases[] = {
        {2, 2, {"color:yellow", "segment", "segment"}},
        {2, 0, {"color:yellow", "segment", "color:white", "segment"}},
        {1, -1, {"color:green", "segment"}},    /* no old segment on the screen */
    };
    for (const auto &c : cases) {
        setup(3, 50);
        pl.ncursor[0] = Point{5, 6};
        pl.ncursor[1] = Point{5, -3};
        pl.nocursor[0] = Point{9, 9};
        pl.nocursor[1] = Point{9, 0};
        bc.select = c.select;
        bc.oselect = c.oselect;
        Cursor_Draw(sc);
        EXPECT_EQ(trace(), c.calls) << c.select << " " << c.oselect;
        EXPECT_EQ(screen.calls[1].points[0].x, 5);
        if (c.calls.size() > 2) {
            EXPECT_EQ(screen.calls.back().points[0].x, 9);
        }
        EXPECT_EQ(pl.nocursor[0].x, 5);
        EXPECT_EQ(pl.nocursor[1].y, -3);
    }
}

TEST(DrawCursor, QuickDrawUsesTheSelectedColourAndKeepsTheSegment)
{
    setup(3, 50);
    pl.ncursor[0] = Point{7, 8};
    pl.ncursor[1] = Point{7, -1};
    bc.select = 1;
    Cursor_QDraw(sc);
    EXPECT_EQ(trace(), (Trace{"color:green", "segment"}));
    EXPECT_EQ(pl.nocursor[0].x, 7);
    EXPECT_EQ(pl.nocursor[1].y, -1);
}

struct RefreshCase {
    int select, oselect;
    int after;
};

TEST(DrawRefresh, ClearsRedrawsFromTheStartAndEndsTheSelection)
{
    const RefreshCase cases[] = {
        {0, 0, -1},     /* a cursor on the screen: the selection ends */
        {1, 0, -1},
        {1, -1, 1},     /* no cursor drawn yet: the selection stays */
        {-1, -1, -1},
    };
    for (const auto &c : cases) {
        setup(2, 500);
        GetBC(bc, d, window());
        bc.xoff = 200;
        bc.cursor = 10;
        bc.select = c.select;
        bc.oselect = c.oselect;
        screen.clear();
        Refresh_Screen(sc);
        ASSERT_FALSE(screen.calls.empty());
        EXPECT_EQ(screen.calls[0].what, "clear");
        EXPECT_EQ(screen.count("clear"), 1);
        EXPECT_EQ(bc.xoff, 0);
        EXPECT_EQ(bc.select, c.after) << c.select << " " << c.oselect;
        /* quick draw: 2 runs; update: 2 new and 2 old runs */
        EXPECT_EQ(screen.count("run"), 6);
        EXPECT_EQ(screen.count("segment"), c.select >= 0 ? (c.oselect >= 0 ? 3 : 2) : 0);
    }
}

/* An exposure (the strips of a message or a question, a resize) draws the
 * view where it was; only a refresh goes back to the first sample. */
TEST(DrawRefresh, ExposureKeepsTheViewARefreshDoesNot)
{
    setup(2, 500);
    GetBC(bc, d, window());
    bc.xoff = 200;
    bc.xmag = 2.0;
    DDraw(sc);
    EXPECT_EQ(bc.xoff, 200);
    EXPECT_EQ(bc.xleng, 50);
    EXPECT_EQ(pl.n[0].y, 300 - 200);    /* curve 0 at sample 200 */
    XreDraw(sc);
    EXPECT_EQ(bc.xoff, 0);
    EXPECT_EQ(pl.n[0].y, 300);
}

/* The painted picture ends a selection before it paints afresh, so that
 * the legend never shows a curve that is no longer selected. */
TEST(DrawRefresh, PaintedLegendShowsTheSelectionThatStays)
{
    for (int oselect : {-1, 1}) {
        setup(2, 50);
        bc.repaint = bc.axes = 1;
        GetBC(bc, d, window());
        bc.select = 1;
        bc.oselect = oselect;
        screen.clear();
        Refresh_Screen(sc);
        bool bracketed = false;
        for (const auto &c : screen.calls)
            bracketed = bracketed || (c.what == "text" && c.text == "[1]");
        EXPECT_EQ(bc.select, oselect < 0 ? 1 : -1) << oselect;
        EXPECT_EQ(bracketed, bc.select == 1) << oselect;
    }
}

TEST(DrawRefresh, ExposureDrawsOnlyTheNewSet)
{
    setup(2, 500);
    DDraw(sc);
    EXPECT_EQ(trace(), (Trace{"color:white", "run:100", "color:green", "run:100"}));
    EXPECT_EQ(bc.xleng, 100);
    EXPECT_EQ(pl.no, 200);
}

} // namespace
