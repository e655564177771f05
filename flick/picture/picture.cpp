/*
 * picture.cpp - the entry points of the pictures (picture.h): each picks
 * the painted or the classic picture by bc.repaint.
 */
#include "picture.h"

#include <algorithm>
#include <cstring>

namespace {

/* The new set becomes the old one. */
void keep_new_set(Scene &s)
{
    PLOT &pl = s.pl;
    pl.no = pl.nm;
    s.bc.ao = s.bc.a;
    if (pl.o.size() < pl.n.size())
        pl.o.resize(pl.n.size());
    std::copy(pl.n.begin(), pl.n.begin() + std::min<std::size_t>(pl.nm, pl.n.size()),
              pl.o.begin());
}

/* Geometry afresh for the canvas's size (from the first sample when
 * asked), mapping and quick draw.  The geometry stays when the size
 * cannot be had. */
void afresh(Scene &s, bool from_start)
{
    const Geometry g = geometry_of(s.cv);
    if (from_start && (g.width != 0 || g.height != 0))
        s.bc.xoff = 0;
    GetBC(s.bc, s.d, g);
    ReMap(s);
    QDraw(s);
}

} // namespace

Geometry geometry_of(Canvas &cv)
{
    Geometry g;
    if (!cv.main_geometry(&g.width, &g.height))
        g.width = g.height = 0;
    g.text_h = cv.text_height();
    g.label_w = cv.text_width("-0.00000");
    return g;
}

/* Quick draw onto a cleared window: curves, then the cursor of the
 * selected curve.  bc.act_old is left as it is. */
void QDraw(Scene &s)
{
    if (s.bc.repaint)
        Paint(s);
    else
        classic_quick(s);
    keep_new_set(s);
}

/* Update draw: what is on the window replaced by the new mapping. */
void Draw(Scene &s)
{
    BC &bc = s.bc;
    if (bc.repaint) {
        Paint(s);
        for (int k = 0; k < curves(bc, s.d) && k < static_cast<int>(bc.act_old.size()); k++)
            bc.act_old[k] = bc.act[k];
    } else {
        classic_update(s);
    }
    keep_new_set(s);
}

void Cursor_QDraw(Scene &s)
{
    if (s.bc.repaint)
        Paint(s);
    else
        classic_cursor_quick(s);
}

void Cursor_Draw(Scene &s)
{
    if (s.bc.repaint)
        Paint(s);
    else
        classic_cursor_update(s);
}

void show_cursor(Scene &s)
{
    Cursor_Map(s);
    if (s.bc.oselect < 0)
        Cursor_QDraw(s);    /* no cursor on the screen yet */
    else
        Cursor_Draw(s);     /* also erases the segment drawn before */
}

void XreDraw(Scene &s)
{
    afresh(s, true);
}

void DDraw(Scene &s)
{
    afresh(s, false);
}

/* Mapping and update draw after a change of the view or the data. */
void ReDraw(Scene &s)
{
    ReMap(s);
    Draw(s);
}

/* Clear and redraw everything.  In the classic picture a cursor on the
 * screen ends the selection and its segment stays visible; the painted
 * picture ends it first, so that the legend shows what is selected. */
void Refresh_Screen(Scene &s)
{
    BC &bc = s.bc;
    const bool ends = bc.oselect >= 0;
    if (ends && bc.repaint)
        bc.select = -1;
    s.cv.clear_main();
    XreDraw(s);
    ReDraw(s);
    if (ends)
        bc.select = -1;
}
