/*
 * draw.cpp - putting the curves and the cursor on the main window and
 * taking them off again.
 *
 * All drawing is XOR: drawing the same points twice in the same colour
 * gives the background back.  So the window is never cleared in normal
 * work; the points drawn last time are kept (d.o, d.nocursor) and an
 * update draws the new set, then the old set again, which erases the old
 * picture and leaves the new one.  Curve i is drawn in bc.color[i]; the
 * style (points or lines) follows bc.cnct at the time of drawing.
 *
 * QDraw       new set onto a cleared window; it becomes the old set.
 * Draw        new set, then the old set again; the new set becomes old.
 * Cursor_QDraw / Cursor_Draw   the same for the cursor segment.
 * XreDraw     geometry, mapping and quick draw (window cleared first);
 *             also on exposure and resize, under its other name DDraw.
 * ReDraw      mapping and update draw.
 * Refresh_Screen   clear and draw everything afresh.
 *
 * In the painted picture (bc.repaint) every one of them paints the whole
 * window afresh instead (Paint, plot.cpp), so nothing is ever left over.
 */
#include "flick.h"

#include <algorithm>

namespace {

/* Colour name of curve i (the table has one per possible curve). */
const char *curve_color(int i)
{
    return bc.color[i];
}

/* Run s of length m of a point set, clipped to the buffer it lives in. */
void draw_set_run(const std::vector<XPoint> &set, int s, int m)
{
    long first = static_cast<long>(s) * m;
    long size = static_cast<long>(set.size());
    if (first > size)
        first = size;
    long len = std::min<long>(m, size - first);
    draw_run(set.data() + first, static_cast<int>(len));
}

/* Step 1 of both curve drawers: every shown curve's run of d.n. */
void draw_new_set(void)
{
    int nc = curves();
    int m = 0;
    if (bc.a > 0)
        m = d.nm / bc.a;
    int s = 0;
    for (int i = 0; i < nc; i++) {
        if (d.act[i] != SHOWN)
            continue;
        change_color(curve_color(i));
        draw_set_run(d.n, s, m);
        s++;
    }
}

/* The new set becomes the old one. */
void keep_new_set(void)
{
    d.no = d.nm;
    bc.ao = bc.a;
    if (d.o.size() < d.n.size())
        d.o.resize(d.n.size());
    std::copy(d.n.begin(), d.n.begin() + std::min<std::size_t>(d.nm, d.n.size()), d.o.begin());
}

bool cursor_curve_ok(int c)
{
    return c >= 0 && c < MAXCRV;
}

} // namespace

/* Quick draw onto a cleared window: curves, then the cursor of the
 * selected curve.  d.act_old is left as it is. */
void QDraw(void)
{
    if (bc.repaint) {
        Paint();
        keep_new_set();
        return;
    }
    draw_new_set();
    if (bc.select >= 0) {
        Cursor_Map();
        Cursor_QDraw();
    }
    keep_new_set();
}

/* Update draw: the new set, then the old set (the curves of d.act_old) to
 * erase it.  A curve hidden since the last drawing is only erased, one
 * shown again only drawn. */
void Draw(void)
{
    if (bc.repaint) {
        Paint();
        for (int k = 0; k < curves() && k < static_cast<int>(d.act_old.size()); k++)
            d.act_old[k] = d.act[k];
        keep_new_set();
        return;
    }
    draw_new_set();

    int nc = curves();
    if (static_cast<int>(d.act_old.size()) < nc)
        nc = static_cast<int>(d.act_old.size());
    int m = 0;
    if (bc.ao > 0)
        m = d.no / bc.ao;
    int s = 0;
    for (int k = 0; k < nc; k++) {
        if (d.act_old[k] == SHOWN) {
            change_color(curve_color(k));
            draw_set_run(d.o, s, m);
            s++;
        }
        d.act_old[k] = d.act[k];
    }

    if (bc.select >= 0) {
        Cursor_Map();
        Cursor_Draw();
    }
    keep_new_set();
}

/* The cursor onto a window that holds none. */
void Cursor_QDraw(void)
{
    if (bc.repaint) {
        Paint();
        return;
    }
    if (!cursor_curve_ok(bc.select))
        return;
    change_color(curve_color(bc.select));
    draw_segment(d.ncursor);
    d.nocursor[0] = d.ncursor[0];
    d.nocursor[1] = d.ncursor[1];
}

/* The new cursor segment, then the old one again in the colour it was
 * drawn in.  With no cursor on the screen (bc.oselect -1) there is no old
 * segment to erase. */
void Cursor_Draw(void)
{
    if (bc.repaint) {
        Paint();
        return;
    }
    if (!cursor_curve_ok(bc.select))
        return;
    change_color(curve_color(bc.select));
    draw_segment(d.ncursor);
    if (cursor_curve_ok(bc.oselect)) {
        if (bc.select != bc.oselect)
            change_color(curve_color(bc.oselect));
        draw_segment(d.nocursor);
    }
    d.nocursor[0] = d.ncursor[0];
    d.nocursor[1] = d.ncursor[1];
}

/* Geometry afresh (view back to the first sample), mapping, quick draw.
 * The caller has cleared the window. */
void XreDraw(void)
{
    GetBC();
    ReMap();
    QDraw();
}

/* Mapping and update draw after a change of the view or the data. */
void ReDraw(void)
{
    ReMap();
    Draw();
}

/* Clear and redraw everything.  When a cursor is on the screen the
 * selection ends; the cursor segment stays visible. */
void Refresh_Screen(void)
{
    clear_main();
    XreDraw();
    ReDraw();
    if (bc.oselect >= 0)
        bc.select = -1;
}
