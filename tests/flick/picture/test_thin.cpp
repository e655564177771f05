/* The painted picture: x proportional to time, thinning to the pixel,
 * what is not data kept off the picture, and the time view's keys. */
#include <gtest/gtest.h>

#include "screen_log.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <utility>

namespace {

/* The painted picture with bands over a window of 500x300; nc curves of
 * nr samples at the times t(j), values v(i, j). */
template <class T, class V>
void painted(int nc, int nr, T t, V v)
{
    make_records(nc, nr);
    for (int j = 0; j < nr; j++) {
        d.t[j] = t(j);
        for (int i = 0; i < nc; i++)
            d.r[i][j] = d.r_raw[i][j] = d.r_red[i][j] = v(i, j);
    }
    bc.repaint = bc.axes = bc.bands = 1;
    bc.mags.assign(nc, 0);
    fit_view(bc, d, window());
    GetBC(bc, d, window());
    ReMap(sc);
}

std::set<std::pair<int, int>> pixels(const std::vector<Point> &p)
{
    std::set<std::pair<int, int>> s;
    for (const Point &q : p)
        s.insert({q.x, q.y});
    return s;
}

/* Columns of a run with a one-day gap: 0 .. 2 d, then 3 .. 5 d, so 5 d
 * across ww pixels; the column of time t is px + floor(t / 5 * ww). */
TEST(TimeAxis, ColumnsAreProportionalToTimeAndTheGapStaysEmpty)
{
    const int nr = 402;         /* every 0.01 d, the gap left out */
    painted(1, nr, [](int j) { return 2460000.0 + (j <= 200 ? j : j + 99) * 0.01; },
            [](int, int j) { return 100.0 + j % 7; });
    ASSERT_TRUE(time_view(bc));
    EXPECT_NEAR(bc.tspan, 5.0, 1e-9);
    for (int j : {0, 1, 150, 200, 201, 377, 401}) {
        const double t = d.t[j] - d.t[0];
        const int want = bc.px + std::min(static_cast<int>(std::floor(t / 5.0 * bc.ww)),
                                          static_cast<int>(bc.ww) - 1);
        EXPECT_EQ(sample_column(bc, d, j), want) << j;
    }
    Marks m;
    thin_curve(sc, 0, m);
    const int gap0 = bc.px + static_cast<int>(std::floor(2.0 / 5.0 * bc.ww)) + 2;
    const int gap1 = bc.px + static_cast<int>(std::floor(3.0 / 5.0 * bc.ww)) - 1;
    for (const Point &p : m.pts)
        EXPECT_FALSE(p.x >= gap0 && p.x <= gap1) << p.x;

    /* the ticks of the time axis: at 0, 1, ... 5 d, 1/5 of ww apart */
    screen.clear();
    Paint(sc);
    const int base = bc.py + static_cast<int>(bc.wh);
    std::vector<int> ticks;
    for (const ScreenCall &c : screen.calls)
        if (c.what == "line" && c.points[0].y == base && c.points[1].y == base + 5
            && c.points[0].x == c.points[1].x)
            ticks.push_back(c.points[0].x);
    ASSERT_EQ(ticks.size(), 6u);
    /* a click in the gap picks the sample nearest in time: the last
     * before it in its first 45 %, the first after it in its last */
    EXPECT_EQ(sample_at(bc, d, bc.px + static_cast<int>(2.4 / 5.0 * bc.ww)), 200);
    EXPECT_EQ(sample_at(bc, d, bc.px + static_cast<int>(2.6 / 5.0 * bc.ww)), 201);
    for (int k = 1; k < 5; k++)
        EXPECT_EQ(ticks[k] - ticks[0],
                  static_cast<int>(std::floor(k / 5.0 * bc.ww))) << k;
}

/* Points: every pixel a present sample falls on, once, and no other;
 * lines: the first, lowest, highest and last of each column, so the same
 * extremes as the whole polyline, and at most four a column. */
TEST(Thinning, PointsAreThePixelsOfTheSamplesLinesTheirExtremes)
{
    const int nr = 60000;
    painted(1, nr, [](int j) { return j * 0.001; },
            [](int, int j) { return std::sin(j * 0.37) + 0.3 * std::sin(j * 0.0011); });
    std::set<std::pair<int, int>> want;
    std::map<int, std::pair<int, int>> extremes;
    for (int k = 0; k < nr; k++) {
        Point p;
        ASSERT_TRUE(sample_point(sc, 0, k, p));
        want.insert({p.x, p.y});
        auto it = extremes.find(p.x);
        if (it == extremes.end())
            extremes[p.x] = {p.y, p.y};
        else
            it->second = {std::min(it->second.first, int(p.y)), std::max(it->second.second, int(p.y))};
    }
    Marks m;
    thin_curve(sc, 0, m);
    EXPECT_EQ(m.pts.size(), want.size());
    EXPECT_EQ(pixels(m.pts), want);
    EXPECT_LT(m.pts.size(), static_cast<std::size_t>(nr) / 2);   /* one a pixel */

    bc.cnct = 1;
    thin_curve(sc, 0, m);
    EXPECT_LE(m.pts.size(), 4 * extremes.size());
    std::map<int, std::pair<int, int>> got;
    for (const Point &p : m.pts) {
        auto it = got.find(p.x);
        if (it == got.end())
            got[p.x] = {p.y, p.y};
        else
            it->second = {std::min(it->second.first, int(p.y)), std::max(it->second.second, int(p.y))};
    }
    EXPECT_EQ(got, extremes);
}

/* Deleted and NaN samples are no data: never drawn as points, crosses
 * (bad) only on request; values beyond the band are marks at its edge,
 * one a column, and no point. */
TEST(Thinning, NoDataIsDrawnAsDataAndBeyondTheBandIsAMark)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    painted(1, 400, [](int j) { return j * 0.01; }, [](int, int j) { return 10.0 + j % 5; });
    d.del[0][100] = DELETED;
    d.r[0][200] = nan;
    d.r[0][300] = 1e6;          /* far above the band's range */
    d.r[0][301] = -1e6;
    ReMap(sc);
    const int x100 = sample_column(bc, d, 100), x200 = sample_column(bc, d, 200);
    const int x300 = sample_column(bc, d, 300), x301 = sample_column(bc, d, 301);
    Marks m;
    thin_curve(sc, 0, m);
    for (const Point &p : m.pts) {
        EXPECT_NE(p.x, x100);
        EXPECT_NE(p.x, x200);
        if (p.x == x300 || p.x == x301) {     /* the neighbours only, inside */
            EXPECT_GT(p.y, bc.plot_bands[0].top);
            EXPECT_LT(p.y, bc.plot_bands[0].top + bc.plot_bands[0].height - 1);
        }
    }
    EXPECT_TRUE(m.bad.empty());
    ASSERT_EQ(m.above.size(), 1u);
    ASSERT_EQ(m.below.size(), 1u);
    EXPECT_EQ(m.above[0].x, x300);
    EXPECT_EQ(m.above[0].y, bc.plot_bands[0].top);
    EXPECT_EQ(m.below[0].x, x301);
    bc.show_bad = 1;
    thin_curve(sc, 0, m);
    EXPECT_EQ(m.bad.size(), 2u);
}

/* Magnitudes: mmag about the median, brighter up: a sample 1% brighter
 * than the median sits above it, at -10.8 mmag on the band's scale. */
TEST(Thinning, MagnitudesAreMmagAboutTheMedianBrighterUp)
{
    painted(1, 101, [](int j) { return j * 0.01; }, [](int, int) { return 1000.0; });
    d.r[0][50] = 1010.0;
    d.r[0][60] = 990.0;
    bc.mags[0] = 1;
    ReMap(sc);
    EXPECT_DOUBLE_EQ(bc.plot_bands[0].median, 1000.0);
    EXPECT_NEAR(-band_value(bc.plot_bands[0], 1010.0), -2500.0 * std::log10(1.01), 1e-12);
    Point bright, faint, level;
    ASSERT_TRUE(sample_point(sc, 0, 50, bright));
    ASSERT_TRUE(sample_point(sc, 0, 60, faint));
    ASSERT_TRUE(sample_point(sc, 0, 10, level));
    EXPECT_LT(bright.y, level.y);
    EXPECT_GT(faint.y, level.y);
}

/* The keys in time: a page is the width of the plot area, a zoom step
 * halves the span about the cursor, the ends and the reset, and the
 * view follows the cursor. */
TEST(TimeView, KeysWorkInTime)
{
    painted(1, 1001, [](int j) { return j * 0.01; }, [](int, int j) { return j % 3; });
    EXPECT_DOUBLE_EQ(bc.tspan, 10.0);
    bc.cursor = 400;
    EXPECT_EQ(zoom_view(bc, d, 1), 1);
    EXPECT_DOUBLE_EQ(bc.tspan, 5.0);
    EXPECT_DOUBLE_EQ(bc.tv0, 1.5);          /* 4.0 in the middle */
    EXPECT_EQ(bc.xoff, 150);
    EXPECT_EQ(page_view(bc, d, 1), 1);
    EXPECT_DOUBLE_EQ(bc.tv0, 5.0);          /* kept on the run: 10 - 5 */
    EXPECT_GE(bc.cursor, 500);
    EXPECT_EQ(jump_view(bc, d, 0), 1);
    EXPECT_DOUBLE_EQ(bc.tv0, 0.0);
    EXPECT_EQ(bc.cursor, 0);
    bc.cursor = 900;                        /* out of view: the view follows */
    EXPECT_EQ(follow_cursor(bc, d), 1);
    EXPECT_LE(bc.tv0, 9.0);
    EXPECT_GE(bc.tv0 + bc.tspan, 9.0);
    EXPECT_EQ(reset_view(bc, d, -1), 1);
    EXPECT_DOUBLE_EQ(bc.tspan, 10.0);
    EXPECT_DOUBLE_EQ(bc.tv0, 0.0);

    /* a view of the whole run grows with the file; a view of its end
     * follows the end */
    d.nr = 1001;
    const double old_last = d.t[1000];
    d.t.push_back(10.5);
    for (auto &r : d.r_raw)
        r.push_back(1.0);
    for (auto &m : d.del)
        m.push_back(PRESENT);
    d.nr = 1002;
    refresh_views(d);
    follow_time(bc, d, old_last);
    EXPECT_DOUBLE_EQ(bc.tspan, 10.5);
}

/* A spectral window is drawn centred on 0, from -w to +w: its highest
 * point (1 at f = 0) in the middle column, its points mirrored about it,
 * on a band from 0 to 1 (a million on the ppm scale). */
TEST(Spectra, WindowIsCentredOnZero)
{
    painted(1, 200, [](int j) { return j * 0.01 + 0.003 * std::sin(j); },
            [](int, int j) { return 100.0 + j % 3; });
    d.ft_shown.assign(1, 1);
    d.ft_source.assign(1, FT_OF_WINDOW);
    const double T = d.t[199] - d.t[0];
    for (int k = 0; k < 200; k++)
        d.freq[k] = (k + 1) / (2.0 * T);
    bc.kindofdisplay = TRANSFORMED;
    bc.cnct = 1;
    ReMap(sc);
    screen.clear();
    Paint(sc);
    EXPECT_DOUBLE_EQ(bc.plot_bands[0].lo, 0.0);
    EXPECT_DOUBLE_EQ(bc.plot_bands[0].hi, 1.05e6);
    Marks m;
    thin_curve(sc, 0, m);
    ASSERT_FALSE(m.pts.empty());
    Point top = m.pts[0];
    for (const Point &p : m.pts)
        if (p.y < top.y)
            top = p;
    const int centre = bc.px + static_cast<int>(bc.ww) / 2;
    EXPECT_NEAR(top.x, centre, 1);
    EXPECT_NEAR(top.y, bc.plot_bands[0].top + bc.plot_bands[0].height / 21, 2);  /* 1 of 1.05 */
    std::set<std::pair<int, int>> px = pixels(m.pts);
    int mirrored = 0;
    for (const auto &p : px)
        mirrored += px.count({2 * centre - p.first, p.second}) + px.count({2 * centre - p.first - 1, p.second}) > 0;
    EXPECT_GT(mirrored, static_cast<int>(px.size() * 9 / 10));
}

/* Every band has numbers on its axis, selected or not, in its colour. */
TEST(Axes, EveryBandHasNumbers)
{
    painted(3, 200, [](int j) { return 2460000.0 + j * 0.01; },
            [](int i, int j) { return 1000.0 * (i + 1) + j % 9; });
    screen.clear();
    Paint(sc);
    for (int i = 0; i < 3; i++) {
        const Band &b = bc.plot_bands[i];
        std::string colour;
        int numbers = 0;
        for (const ScreenCall &c : screen.calls) {
            if (c.what == "color")
                colour = c.text;
            if (c.what == "text" && colour == bc.color[i] && c.points[0].x < bc.px
                && c.points[0].y >= b.top && c.points[0].y <= b.top + b.height + 13
                && c.text.find_first_not_of("-.0123456789") == std::string::npos)
                numbers++;
        }
        EXPECT_GE(numbers, 2) << i;
    }
}

} // namespace
