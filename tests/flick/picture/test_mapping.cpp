/* From samples to window points: geometry, vertical placement with its
 * wrap-around, columns, run layout and the cursor segment. */
#include <gtest/gtest.h>

#include "screen_log.h"

#include <cmath>
#include <limits>

namespace {

/* nc curves of nr samples, value of curve i at sample j = i * 1000 + j,
 * scale 1, magnification 1, all shown; window 500x300 at magnification 1
 * mapped once (xleng 100). */
void setup(int nc, int nr)
{
    make_records(nc, nr);
    for (int i = 0; i < nc; i++)
        for (int j = 0; j < nr; j++)
            d.r[i][j] = i * 1000 + j;
    GetBC(bc, d, window());
}

/* Plotted row of one value of curve 0 at sample 0. */
int row_of(double v)
{
    d.r[0][0] = v;
    ReMap(sc);
    return pl.n[0].y;
}

struct RowCase {
    unsigned wh;
    double value, scale, ymag;
    int yroll;
    int y;
};

TEST(MappingRows, DivideMultiplyTruncateWrapAndFold)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RowCase cases[] = {
        {300, 0, 1, 1, 0, 300},          /* m = 0: row wh, below the window */
        {300, 300, 1, 1, 0, 300},        /* a multiple of wh too */
        {300, 100, 1, 1, 0, 200},
        {300, 350, 1, 1, 0, 250},        /* past the top, back from the bottom */
        {300, -1, 1, 1, 0, 105},         /* (2^32 - 1) mod 300 = 195 */
        {256, -1, 1, 1, 0, 1},           /* (2^32 - 1) mod 256 = 255 */
        {300, 299.9, 1, 1, 0, 1},        /* truncated toward zero */
        {300, -0.5, 1, 1, 0, 300},       /* -0.5 truncates to 0 */
        {300, 100, 2, 3, 0, 150},
        {300, 61, 7, 7, 0, 240},         /* 61 / 7 * 7 = 60.99..., not 61 */
        {300, 10, 1, 1, 15, 275},        /* the offset lifts the curve */
        {300, 0, 1, 1, 300, 300},        /* an offset of wh folds to 0 */
        {300, 100, 0, 1, 0, 200},        /* scale 0 drawn with scale 1 */
        {300, 100, nan, 1, 0, 200},      /* so is a scale that is not finite */
        {300, 100, inf, 1, 0, 200},
        {300, nan, 1, 1, 0, 0},          /* values that are not finite: top row */
        {300, inf, 1, 1, 0, 0},
        {300, -inf, 1, 1, 0, 0},
        {300, 1e300, 1e-300, 1, 0, 0},   /* no finite height */
        {300, 4294967296.0 + 350, 1, 1, 0, 250},  /* wraps modulo 2^32 */
        {0, 100, 1, 1, 0, 0},            /* no window height: no modulo by 0 */
    };
    for (const auto &c : cases) {
        setup(1, 10);
        bc.wh = c.wh;
        bc.scale[0] = c.scale;
        bc.ymag[0] = c.ymag;
        bc.yroll[0] = c.yroll;
        EXPECT_EQ(row_of(c.value), c.y)
            << "wh " << c.wh << " value " << c.value << " scale " << c.scale
            << " ymag " << c.ymag << " yroll " << c.yroll;
    }
}

TEST(MappingRows, DeletedSampleSitsOnTheTopRowInItsPlace)
{
    setup(1, 10);
    d.del[0][3] = 1;
    ReMap(sc);
    EXPECT_EQ(pl.n[3].y, 0);
    EXPECT_EQ(pl.n[3].x, 15);
    EXPECT_EQ(pl.n[2].y, 300 - 2);
    EXPECT_EQ(pl.n[4].y, 300 - 4);
}

/* Point k of a spectrum is a frequency, not sample k: the deletion mark of
 * sample k does not take it off the picture, overlaid (classic: the top
 * row) or in a band (painted: not drawn at all).  A curve whose spectrum
 * was refused still shows its samples with their marks. */
TEST(MappingRows, SpectrumPointsCarryNoDeletionMarks)
{
    struct Case { int bands; short spectrum; bool gone; };
    const Case cases[] = {{0, 1, false}, {1, 1, false}, {0, 0, true}, {1, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bands);
        setup(1, 10);
        d.r_ft[0] = d.r_raw[0] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        d.del[0][3] = 1;
        d.ft_shown.assign(1, c.spectrum);
        bc.kindofdisplay = TRANSFORMED;
        show_version(d, TRANSFORMED);
        bc.repaint = bc.bands = c.bands;
        ReMap(sc);
        Point p[5];
        for (int k = 2; k <= 4; k++)
            p[k] = pl.n.empty() ? Point{} : pl.n[k];
        bool drawn[5] = {true, true, true, true, true};
        if (c.bands)
            for (int k = 2; k <= 4; k++)
                drawn[k] = sample_point(sc, 0, k, p[k]);
        const bool gone = c.bands ? !drawn[3] : p[3].y == 0;
        EXPECT_EQ(gone, c.gone) << "spectrum " << c.spectrum;
        if (!c.gone) {      /* between its neighbours, as 8 lies between 7 and 9 */
            EXPECT_LT(p[3].y, p[2].y);
            EXPECT_GT(p[3].y, p[4].y);
        }
    }
}

struct GeometryCase {
    unsigned w, h;
    double xmag;
    int xleng, dx, dyroll;
};

TEST(MappingGeometry, ViewFieldsFollowTheWindow)
{
    const GeometryCase cases[] = {
        {500, 300, 1.0, 100, 10, 15},
        {500, 300, 32.0, 3, 0, 15},
        {500, 300, 1.0 / 64, 6400, 640, 15},
        {640, 39, 2.0, 64, 6, 1},
    };
    for (const auto &c : cases) {
        setup(2, 50);
        bc.xoff = 7;
        screen.width = c.w;
        screen.height = c.h;
        bc.xmag = c.xmag;
        GetBC(bc, d, window());
        EXPECT_EQ(bc.ww, c.w);
        EXPECT_EQ(bc.wh, c.h);
        EXPECT_EQ(bc.xleng, c.xleng) << c.xmag;
        EXPECT_EQ(bc.dx, c.dx) << c.xmag;
        EXPECT_EQ(bc.dyroll, c.dyroll);
        EXPECT_EQ(bc.xoff, 7);          /* a new geometry keeps the view */
        EXPECT_EQ(bc.xmax, 50);
    }
}

TEST(MappingGeometry, FailedRequestChangesNothing)
{
    setup(1, 50);
    bc.xoff = 7;
    d.nr = 60;
    screen.geometry_fails = true;
    screen.width = 800;
    GetBC(bc, d, window());
    EXPECT_EQ(bc.ww, 500u);
    EXPECT_EQ(bc.xoff, 7);
    EXPECT_EQ(bc.xmax, 50);
    EXPECT_EQ(bc.xleng, 100);
}

TEST(MappingColumns, AtMagnification32FourSamplesAcrossTheWindow)
{
    setup(1, 50);
    bc.xmag = 32.0;
    GetBC(bc, d, window());
    EXPECT_EQ(bc.xleng, 3);
    ReMap(sc);
    EXPECT_EQ(bc.xleng, 4);
    ASSERT_EQ(pl.nm, 4);
    const short xs[] = {0, 125, 250, 375};
    for (int j = 0; j < 4; j++)
        EXPECT_EQ(pl.n[j].x, xs[j]);
}

TEST(MappingColumns, UnsignedProductAndSixteenBitCoordinates)
{
    setup(1, 6000);
    bc.ww = 1000000;
    bc.xleng = 5000;
    ReMap(sc);
    /* 4999 * 10^6 wraps modulo 2^32 to 704032704; / 5000 = 140806;
     * its low 16 bits are 9734. */
    EXPECT_EQ(pl.n[4999].x, 9734);
    EXPECT_EQ(pl.n[1].x, 200);
}

struct RunCase {
    int nr, xoff, xleng;
    int run;                    /* expected points per curve */
};

TEST(MappingRuns, ShorterNearTheEndAndEmptyPastIt)
{
    const RunCase cases[] = {
        {1000, 0, 100, 100},
        {1000, 950, 100, 50},
        {1000, 999, 100, 1},
        {1000, 1000, 100, 0},
        {1000, 1200, 100, 0},
        {10, 0, 2, 4},            /* the view holds at least 4 samples */
    };
    for (const auto &c : cases) {
        setup(3, c.nr);
        bc.xoff = c.xoff;
        bc.xleng = c.xleng;
        ReMap(sc);
        EXPECT_EQ(pl.nm, 3 * c.run) << c.xoff;
        EXPECT_EQ(bc.a, 3);
        if (c.run > 0) {
            /* the last point of the last run is the last sample in view */
            const Point &p = pl.n[3 * c.run - 1];
            int k = c.xoff + c.run - 1;
            EXPECT_EQ(p.y, static_cast<short>(300 - (2000 + k) % 300)) << c.xoff;
        }
    }
}

TEST(MappingRuns, HiddenCurvesOwnNoRun)
{
    setup(3, 200);
    bc.act[1] = 0;
    ReMap(sc);
    EXPECT_EQ(bc.a, 2);
    EXPECT_EQ(pl.nm, 200);
    EXPECT_EQ(pl.n[0].y, 300);                        /* curve 0, sample 0 */
    EXPECT_EQ(pl.n[100].y, 300 - (2000 % 300));       /* curve 2, sample 0 */
    EXPECT_EQ(pl.n[199].y, 300 - (2099 % 300));
}

TEST(MappingRuns, NoShownCurveLeavesThePointsAlone)
{
    setup(2, 200);
    bc.act = {0, 0};
    pl.n[0] = Point{11, 22};
    ReMap(sc);
    EXPECT_EQ(bc.a, 0);
    EXPECT_EQ(pl.nm, 0);
    EXPECT_EQ(pl.n[0].x, 11);
    EXPECT_EQ(pl.n[0].y, 22);
}

TEST(MappingRuns, ViewOfMoreThanThirtyThousandPointsIsMappedWhole)
{
    setup(5, 8000);
    bc.xmag = 1.0 / 64;
    GetBC(bc, d, window());
    ReMap(sc);
    ASSERT_EQ(pl.nm, 5 * 6400);
    ASSERT_GE(pl.n.size(), 32000u);
    ASSERT_GE(pl.o.size(), 32000u);
    const Point &last = pl.n[32000 - 1];          /* curve 4, sample 6399 */
    EXPECT_EQ(last.x, static_cast<short>(6399u * 500u / 6400u));
    EXPECT_EQ(last.y, 300 - (4000 + 6399) % 300);
}

TEST(MappingCursor, SegmentAboveThePointOfTheCursorSample)
{
    setup(2, 200);
    bc.select = 1;
    bc.cursor = 30;
    bc.xoff = 10;
    d.del[1][30] = 1;           /* the mark is not consulted */
    Cursor_Map(sc);
    int m = (1000 + 30) % 300;
    EXPECT_EQ(pl.ncursor[0].x, 100);   /* (30 - 10) * 500 / 100 */
    EXPECT_EQ(pl.ncursor[1].x, 100);
    EXPECT_EQ(pl.ncursor[0].y, 300 - m - 1);
    EXPECT_EQ(pl.ncursor[1].y, 300 - m - 10);
}

TEST(MappingCursor, NoSelectionLeavesTheSegment)
{
    setup(2, 200);
    pl.ncursor[0] = Point{1, 2};
    pl.ncursor[1] = Point{3, 4};
    Cursor_Map(sc);
    EXPECT_EQ(pl.ncursor[0].x, 1);
    EXPECT_EQ(pl.ncursor[1].y, 4);
}

TEST(MappingCursor, ValueNotFiniteAndZeroViewLengthAreSafe)
{
    setup(1, 20);
    bc.select = 0;
    bc.cursor = 5;
    d.r[0][5] = std::numeric_limits<double>::quiet_NaN();
    Cursor_Map(sc);
    EXPECT_EQ(pl.ncursor[0].y, -1);    /* just above a point on the top row */
    EXPECT_EQ(pl.ncursor[1].y, -10);

    bc.xleng = 0;
    d.r[0][5] = 10;
    Cursor_Map(sc);                     /* no division by zero */
    EXPECT_EQ(pl.ncursor[0].y, 300 - 10 - 1);
}

} // namespace
