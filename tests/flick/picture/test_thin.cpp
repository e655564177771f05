/* The painted picture: x proportional to time, thinning to the pixel,
 * what is not data kept off the picture, and the time view's keys. */
#include <gtest/gtest.h>

#include "paint_kit.h"
#include "rowsteps.h"
#include "screen_log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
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

/* The band's rows by a table of steps are band_row_clip's, row and clip,
 * at the values where a row ends (found here in exact arithmetic) and the
 * doubles next to them, at the extremes of the doubles and at random. */
TEST(RowSteps, GiveBandRowClipsRowAndClipForEveryValue)
{
    struct Case {
        const char *name;
        int top, height;
        double lo, hi, ymag;
        int yroll;
    };
    const Case cases[] = {
        {"counts", 30, 27, 9950.0, 11073.0, 1.0, 0},
        {"zoomed and scrolled", 30, 27, 9950.0, 11073.0, 2.0, 7},
        {"scrolled down", 80, 100, -3.0, 5.0, 1.0, 290},
        {"narrow range", 0, 240, 1e9, 1e9 + 1e-3, 1.0, 0},
        {"tall band, deep zoom", 12, 600, -1e-6, 1e-6, 4096.0, 0},
        {"one row", 5, 1, 0.0, 1.0, 1.0, 0},
    };
    std::mt19937_64 rng(7);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make_records(1, 1);
        bc.wh = 600;
        bc.ymag[0] = c.ymag;
        bc.yroll[0] = c.yroll;
        bc.plot_bands.assign(1, Band{});
        Band &b = bc.plot_bands[0];
        b.top = c.top;
        b.height = c.height;
        b.lo = c.lo;
        b.hi = c.hi;
        const RowSteps st(band_rows(bc, 0));
        ASSERT_TRUE(st.tabled());
        std::vector<double> values = {-DBL_MAX, -1e300, -DBL_MIN, -0.0, 0.0, DBL_MIN, 1e300,
                                      DBL_MAX, c.lo, c.hi};
        const int h = std::max(1, c.height - 1);
        const double shift = c.yroll > bc.wh / 2.0 ? c.yroll - double(bc.wh) : c.yroll;
        for (int r = -1; r <= h + 1; r++) {     /* y = top + r + 0.5 */
            const double frac = (h - r - 0.5 - shift) / h;
            const double v = c.lo + (c.hi - c.lo) * (0.5 + (frac - 0.5) / c.ymag);
            double up = v, down = v;
            for (int k = 0; k < 4; k++) {
                values.push_back(up);
                values.push_back(down);
                up = std::nextafter(up, HUGE_VAL);
                down = std::nextafter(down, -HUGE_VAL);
            }
        }
        std::uniform_real_distribution<double> spread(c.lo - (c.hi - c.lo), c.hi + (c.hi - c.lo));
        for (int k = 0; k < 20000; k++)
            values.push_back(spread(rng));
        for (double v : values) {
            int clip = 9;
            const int row = band_row_clip(bc, 0, v, clip);
            const int k = st.step(v);
            ASSERT_EQ(st.row(k), row) << v;
            ASSERT_EQ(st.clip(k), clip) << v;
        }
    }
}

/* The bands of a long run of several curves (fitted side by side on the
 * cores): the 1st and 99th percentiles of each curve's samples present,
 * padded by a twentieth of their distance, as a sort finds them. */
TEST(Bands, AreThePercentilesOfEachCurve)
{
    const int nr = 150000, nc = 3;
    painted(nc, nr, [](int j) { return j * 0.001; },
            [](int i, int j) { return std::sin(j * 0.37 * (i + 1)) * (i + 1) + (j % 101) * 0.01 * i; });
    for (int j = 0; j < nr; j += 3)
        d.del[1][j] = DELETED;
    ReMap(sc);
    for (int i = 0; i < nc; i++) {
        std::vector<double> v;
        for (int j = 0; j < nr; j++)
            if (d.del[i][j] == PRESENT)
                v.push_back(d.r[i][j]);
        std::sort(v.begin(), v.end());
        const double lo = v[static_cast<std::size_t>(0.01 * (v.size() - 1))];
        const double hi = v[static_cast<std::size_t>(std::ceil(0.99 * (v.size() - 1)))];
        EXPECT_DOUBLE_EQ(bc.plot_bands[i].lo, lo - 0.05 * (hi - lo)) << i;
        EXPECT_DOUBLE_EQ(bc.plot_bands[i].hi, hi + 0.05 * (hi - lo)) << i;
    }
}

/* The samples thin_curves draws, column by column: those whose times lie
 * in view, each on sample_column's column, none twice, in order; with
 * times that rise, with a NaN time amid them, and by sample number. */
TEST(TimeAxis, ColumnSpansHoldEverySampleInViewOnItsColumn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        bool nan_time, by_number;
    };
    for (const Case &c : {Case{"times rise", false, false}, Case{"a NaN time", true, false},
                          Case{"by sample number", false, true}}) {
        SCOPED_TRACE(c.name);
        painted(1, 5000, [](int j) { return 2460000.0 + (j < 2000 ? j : j + 700) * 1e-3; },
                [](int, int j) { return j % 11; });
        if (c.nan_time)
            d.t[2500] = nan;
        bc.time_x = c.by_number ? 0 : 1;
        bc.cursor = 3000;
        zoom_view(bc, d, 1);
        ReMap(sc);
        std::vector<std::pair<int, int>> want;  /* (sample, column) */
        for (int k = bc.xoff; k < std::min(bc.xoff + pl.mxl, d.nr); k++)
            if (!time_view(bc) || (d.t[k] >= bc.tv0 && d.t[k] <= bc.tv0 + bc.tspan))
                want.push_back({k, sample_column(bc, d, k)});
        std::vector<ColumnSpan> spans;
        column_spans(bc, d, bc.xoff, std::min(bc.xoff + pl.mxl, d.nr), spans);
        std::vector<std::pair<int, int>> got;
        for (const ColumnSpan &sp : spans)
            for (int k = sp.from; k < sp.to; k++)
                got.push_back({k, sp.x});
        EXPECT_EQ(got, want);
        EXPECT_GT(want.size(), 100u);
    }
}

/* What a curve is drawn as, by the truth: sample_point's point of each
 * sample in view; in points the pixels of those within the band; in
 * lines the polyline of each column's first point, its lowest and
 * highest (each the first of its row, in the order they come) and its
 * last, a point that repeats the one before it left out. */
std::set<std::pair<int, int>> true_pixels(int i)
{
    std::set<std::pair<int, int>> pixels;
    for (int k = bc.xoff; k < std::min(bc.xoff + pl.mxl, d.nr); k++) {
        Point p;
        if (!sample_point(sc, i, k, p))
            continue;
        int clip = 0;
        if (bc.bands)
            band_row_clip(bc, i, d.r[i][k], clip);
        if (clip == 0)
            pixels.insert({p.x, p.y});
    }
    return pixels;
}

std::vector<std::pair<int, int>> true_polyline(int i)
{
    std::vector<Point> col;
    std::vector<std::pair<int, int>> line;
    auto keep = [&](Point p) {
        if (line.empty() || line.back() != std::make_pair(int(p.x), int(p.y)))
            line.push_back({p.x, p.y});
    };
    auto flush = [&] {
        if (col.empty())
            return;
        std::size_t low = 0, high = 0;
        for (std::size_t j = 0; j < col.size(); j++) {
            low = col[j].y > col[low].y ? j : low;
            high = col[j].y < col[high].y ? j : high;
        }
        keep(col.front());
        keep(col[std::min(low, high)]);
        keep(col[std::max(low, high)]);
        keep(col.back());
        col.clear();
    };
    for (int k = bc.xoff; k < std::min(bc.xoff + pl.mxl, d.nr); k++) {
        Point p;
        if (!sample_point(sc, i, k, p))
            continue;
        if (!col.empty() && col.back().x != p.x)
            flush();
        col.push_back(p);
    }
    flush();
    return line;
}

/* Thinned on many threads, a picture is the one thinned on one, to the
 * pixel and in the same order, and both are the truth: in points and in
 * lines, for the views and the data where a fault could hide (a gap,
 * NaN times, the sample axis, deleted, NaN and out-of-band samples, the
 * crosses shown, magnitudes, curves overlaid, zoom and scroll). */
TEST(Thinning, ManyThreadsDrawWhatOneThreadDraws)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"whole run", [] {}},
        {"NaN times", [&] {             /* columns in pieces */
             for (int j = 1; j < 30000; j += 37)
                 d.t[j] = nan;
         }},
        {"by sample number", [] { bc.time_x = 0; }},
        {"no data and beyond the band", [&] {
             for (int j = 0; j + 5 < 30000; j += 7) {
                 d.del[0][j] = DELETED;
                 d.r[1][j + 3] = nan;
                 d.r[2][j + 5] = j % 2 ? 1e9 : -1e9;
             }
         }},
        {"crosses shown", [&] {
             for (int j = 0; j < 30000; j += 13)
                 d.del[1][j] = DELETED;
             bc.show_bad = 1;
         }},
        {"magnitudes", [] { bc.mags.assign(3, 1); }},
        {"overlaid", [] { bc.bands = 0; }},
        {"zoomed and scrolled", [] {
             bc.cursor = 10000;
             zoom_view(bc, d, 1);
             bc.ymag[0] = 3.0;
             bc.yroll[2] = 12;
         }},
    };
    for (const Case &c : cases) {
        for (int lines = 0; lines < 2; lines++) {
            SCOPED_TRACE(std::string(c.name) + (lines ? ", lines" : ", points"));
            painted(3, 30000, [](int j) { return (j < 15000 ? j : j + 4000) * 1e-4; },
                    [](int i, int j) { return 100.0 * (i + 1) + std::sin(j * 0.013 * (i + 1)) + (j * 7919 % 13) * 0.05; });
            c.set();
            bc.cnct = lines;
            ReMap(sc);
            std::vector<Marks> one, many;
            thin_curves(sc, {0, 1, 2}, one, 1);
            for (unsigned threads : {3u, 8u, 32u}) {
                thin_curves(sc, {0, 1, 2}, many, threads);
                for (int i = 0; i < 3; i++) {
                    EXPECT_EQ(pixels(many[i].pts), pixels(one[i].pts)) << threads << " " << i;
                    ASSERT_EQ(many[i].pts.size(), one[i].pts.size()) << threads << " " << i;
                    EXPECT_TRUE(std::equal(one[i].pts.begin(), one[i].pts.end(), many[i].pts.begin(),
                                           [](Point a, Point b) { return a.x == b.x && a.y == b.y; }));
                    EXPECT_EQ(pixels(many[i].above), pixels(one[i].above));
                    EXPECT_EQ(pixels(many[i].below), pixels(one[i].below));
                    EXPECT_EQ(pixels(many[i].bad), pixels(one[i].bad));
                    EXPECT_EQ(many[i].above.size(), one[i].above.size());
                    EXPECT_EQ(many[i].bad.size(), one[i].bad.size());
                }
            }
            for (int i = 0; i < 3; i++) {
                std::vector<std::pair<int, int>> got;
                for (const Point &p : one[i].pts)
                    got.push_back({p.x, p.y});
                if (lines)
                    EXPECT_EQ(got, true_polyline(i)) << i;
                else
                    EXPECT_EQ(pixels(one[i].pts), true_pixels(i)) << i;
            }
        }
    }
}

/* The painted points, drawn as strips of segments, cover the pixels of
 * their POINT_SIZE squares, and no other. */
TEST(Thinning, PointsArePaintedOnThePixelsOfTheirSquares)
{
    painted(1, 20000, [](int j) { return j * 0.01 + (j > 9000) * 30.0; },
            [](int, int j) { return (j * 7919 % 23) + (j % 500 < 3 ? 40.0 : 0.0); });
    Marks m;
    thin_curve(sc, 0, m);
    std::set<std::pair<int, int>> want;
    for (const Point &p : m.pts)
        for (int dx = 0; dx < POINT_SIZE; dx++)
            for (int dy = 0; dy < POINT_SIZE; dy++)
                want.insert({p.x + dx, p.y + dy});
    screen.clear();
    Paint(sc);
    std::string colour;
    std::set<std::pair<int, int>> got;
    const Band &b = bc.plot_bands[0];
    for (const ScreenCall &c : screen.calls) {
        if (c.what == "color")
            colour = c.text;
        if (c.what != "line" || colour != bc.color[0] || c.points[0].x != c.points[1].x
            || c.points[0].x < bc.px || c.points[0].y < b.top || c.points[1].y > b.top + b.height)
            continue;
        for (int y = c.points[0].y; y <= c.points[1].y; y++)
            got.insert({c.points[0].x, y});
    }
    EXPECT_EQ(got, want);
    EXPECT_GT(want.size(), 1000u);
}

} // namespace
