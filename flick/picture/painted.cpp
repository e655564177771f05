/*
 * painted.cpp - the painted picture: a plot area inside the window with
 * axes and a legend (axes.cpp), the curves in bands or overlaid, a cursor
 * that is easy to find, and the key table over the plot on request.
 *
 * Paint(s)   clears the window and paints everything afresh: the phase
 *            diagram while one is asked for (bc.fold_f), else the
 *            frame, the axes and the legend (bc.axes), every shown curve
 *            in its colour (points as POINT_SIZE squares, or lines;
 *            thinned to the pixel by thin.cpp; values beyond a band as
 *            small arrow heads at its edge; deleted and NaN samples as
 *            faint crosses while bc.show_bad is set), and the cursor of
 *            the selected curve; the key table over all of it while
 *            bc.help is set.  With bc.light the background is white and
 *            the colours darker, for print.
 */
#include "paint_kit.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int MARK = 4;                 /* half size of the cursor's ring */
constexpr int ARROW = 2;                /* half size of an edge mark or cross */

RunStyle painted_style(const BC &bc)
{
    RunStyle st;
    st.lines = bc.cnct != 0;
    st.exclusive = false;
    st.size = POINT_SIZE;
    return st;
}

/* The legend: curve numbers, with the names of a header row, in their
 * colours after the value name; the selected one in brackets and
 * underlined. */
void legend(Scene &s)
{
    const DATA &d = s.d;
    const BC &bc = s.bc;
    Canvas &cv = s.cv;
    char buf[64];
    int x = 4 + cv.text_width("relative flux [mmag]  ");
    int y = bc.py - 4;
    for (int i = 0; i < curves(bc, d); i++) {
        std::string label = std::to_string(i);
        if (i < static_cast<int>(d.name.size()) && !d.name[i].empty())
            label += " " + d.name[i].substr(0, NAME_SHOWN);
        if (i == bc.select)
            label = "[" + label + "]";
        std::snprintf(buf, sizeof buf, "%s", label.c_str());
        cv.change_color(ink(bc, bc.act[i] == SHOWN ? bc.color[i] : DIM_COLOR));
        cv.draw_text(x, y, buf);
        int w = cv.text_width(buf);
        if (i == bc.select)
            cv.draw_line(x, y + 2, x + w, y + 2);
        x += w + cv.text_width("  ");
    }
}

void draw_cursor(Scene &s)
{
    const BC &bc = s.bc;
    Canvas &cv = s.cv;
    if (shown_index(s, bc.select) < 0 || bc.cursor < bc.xoff || bc.cursor >= bc.xoff + s.pl.mxl)
        return;
    Point p;
    const bool drawn = sample_point(s, bc.select, bc.cursor, p);
    const int x = drawn ? p.x : sample_column(bc, s.d, bc.cursor);
    int top = bc.py, h = static_cast<int>(bc.wh);
    if (bc.bands && bc.select < static_cast<int>(bc.plot_bands.size())) {
        top = bc.plot_bands[bc.select].top;
        h = bc.plot_bands[bc.select].height;
    }
    cv.change_color(ink(bc, bc.color[bc.select]));
    /* a dotted vertical line through the band, and a ring about the point */
    for (int y = top; y < top + h; y += 4)
        cv.draw_line(x, y, x, std::min(y + 1, top + h - 1));
    if (!drawn)
        return;
    cv.draw_line(p.x - MARK, p.y - MARK, p.x + MARK, p.y - MARK);
    cv.draw_line(p.x - MARK, p.y + MARK, p.x + MARK, p.y + MARK);
    cv.draw_line(p.x - MARK, p.y - MARK, p.x - MARK, p.y + MARK);
    cv.draw_line(p.x + MARK, p.y - MARK, p.x + MARK, p.y + MARK);
}

/* Marks at points: an arrow head pointing up (dir -1) or down (dir 1), or
 * a cross (dir 0), ARROW pixels across, as one set of segments. */
void draw_marks(Canvas &cv, const std::vector<Point> &at, int dir)
{
    std::vector<Point> seg;
    seg.reserve(at.size() * 4);
    auto pt = [](int x, int y) { return Point{static_cast<short>(x), static_cast<short>(y)}; };
    for (const Point &p : at) {
        if (dir == 0) {
            seg.insert(seg.end(), {pt(p.x - ARROW, p.y - ARROW), pt(p.x + ARROW, p.y + ARROW),
                                   pt(p.x - ARROW, p.y + ARROW), pt(p.x + ARROW, p.y - ARROW)});
        } else {
            const int back = p.y - dir * ARROW;
            seg.insert(seg.end(), {pt(p.x - ARROW, back), pt(p.x, p.y),
                                   pt(p.x + ARROW, back), pt(p.x, p.y)});
        }
    }
    cv.draw_segments(seg.data(), static_cast<int>(seg.size() / 2));
}

/* Points as POINT_SIZE squares.  thin_curves gives them column by
 * column, top down: the squares of a column that touch or overlap make
 * one strip, drawn as POINT_SIZE vertical segments over the same pixels
 * (a segment covers both its ends), far fewer than the squares. */
void draw_points(Canvas &cv, const std::vector<Point> &pts)
{
    if (pts.empty())
        return;
    std::vector<Point> seg;
    for (std::size_t a = 0; a < pts.size();) {
        std::size_t b = a + 1;
        while (b < pts.size() && pts[b].x == pts[a].x && pts[b].y >= pts[b - 1].y
               && pts[b].y <= pts[b - 1].y + POINT_SIZE)
            b++;
        const short y0 = pts[a].y, y1 = static_cast<short>(pts[b - 1].y + POINT_SIZE - 1);
        for (short c = 0; c < POINT_SIZE; c++) {
            const short x = static_cast<short>(pts[a].x + c);
            seg.push_back(Point{x, y0});
            seg.push_back(Point{x, y1});
        }
        a = b;
    }
    cv.draw_segments(seg.data(), static_cast<int>(seg.size() / 2));
}

/* Curve i as thin_curves gave it (m): its data, its marks beyond the
 * band, and on request its samples that are no data. */
void paint_curve(Scene &s, int i, const Marks &m)
{
    const BC &bc = s.bc;
    if (bc.show_bad && !m.bad.empty()) {
        s.cv.change_color(ink(bc, DIM_COLOR));
        draw_marks(s.cv, m.bad, 0);
    }
    s.cv.change_color(ink(bc, bc.color[i]));
    if (bc.cnct)
        s.cv.draw_run(m.pts.data(), static_cast<int>(m.pts.size()), painted_style(bc));
    else
        draw_points(s.cv, m.pts);
    draw_marks(s.cv, m.above, -1);
    draw_marks(s.cv, m.below, 1);
}

void draw_help(Scene &s)
{
    if (s.help == nullptr)
        return;
    const HelpRows &rows = *s.help;
    Canvas &cv = s.cv;
    int th = cv.text_height() + 2;
    int kw = 0, dw = 0;
    for (const auto &r : rows) {
        kw = std::max(kw, cv.text_width(r.first.c_str()));
        dw = std::max(dw, cv.text_width(r.second.c_str()));
    }
    int w = kw + dw + 30, h = th * static_cast<int>(rows.size() + 2) + 10;
    int x0 = std::max(0, (static_cast<int>(s.bc.winw) - w) / 2);
    int y0 = std::max(0, (static_cast<int>(s.bc.winh) - h) / 2);
    cv.change_color(HELP_BG);
    cv.fill_rect(x0, y0, w, h);
    cv.change_color(LABEL_COLOR);
    cv.draw_line(x0, y0, x0 + w - 1, y0);
    cv.draw_line(x0, y0 + h - 1, x0 + w - 1, y0 + h - 1);
    cv.draw_line(x0, y0, x0, y0 + h - 1);
    cv.draw_line(x0 + w - 1, y0, x0 + w - 1, y0 + h - 1);
    int y = y0 + 5 + th;
    cv.change_color("white");
    cv.draw_text(x0 + 10, y, "Keys (any key closes this list)");
    for (const auto &r : rows) {
        y += th;
        cv.change_color("yellow");
        cv.draw_text(x0 + 10, y, r.first.c_str());
        cv.change_color("white");
        cv.draw_text(x0 + 20 + kw, y, r.second.c_str());
    }
}

/* The frame of the plot area, the axes and the legend. */
void frame_and_axes(Scene &s, int mxl)
{
    const BC &bc = s.bc;
    Canvas &cv = s.cv;
    cv.change_color(ink(bc, FRAME_COLOR));
    int x1 = bc.px + static_cast<int>(bc.ww), y1 = bc.py + static_cast<int>(bc.wh);
    cv.draw_line(bc.px - 1, bc.py - 1, x1, bc.py - 1);
    cv.draw_line(bc.px - 1, y1, x1, y1);
    cv.draw_line(bc.px - 1, bc.py - 1, bc.px - 1, y1);
    cv.draw_line(x1, bc.py - 1, x1, y1);
    if (s.d.nr > 0)
        time_axis(s, mxl);
    value_axis(s);
    legend(s);
}

} // namespace

void Paint(Scene &s)
{
    const BC &bc = s.bc;
    s.cv.clear_main();
    if (bc.light) {
        s.cv.change_color(LIGHT_BG);
        s.cv.fill_rect(0, 0, static_cast<int>(bc.winw), static_cast<int>(bc.winh));
    }
    if (bc.fold_f > 0.0) {
        paint_fold(s);
        if (bc.help)
            draw_help(s);
        return;
    }
    if (bc.bands && bc.kindofdisplay == TRANSFORMED)
        fit_fine_bands(s);
    if (bc.axes && bc.py > 0)
        frame_and_axes(s, s.pl.mxl);
    if (bc.py > 0)
        band_units(s);
    /* the curves last: the strips take the colour drawn last; thinned
     * side by side on the cores, drawn in order */
    std::vector<int> shown;
    for (int i = 0; i < curves(bc, s.d); i++)
        if (bc.act[i] == SHOWN)
            shown.push_back(i);
    std::vector<Marks> marks;
    thin_curves(s, shown, marks, 0);
    for (std::size_t j = 0; j < shown.size(); j++)
        paint_curve(s, shown[j], marks[j]);
    if (bc.select >= 0)
        draw_cursor(s);
    if (bc.help)
        draw_help(s);
}
