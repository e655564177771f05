/*
 * classic.cpp - the classic picture: putting the curves and the cursor on
 * the window and taking them off again.
 *
 * All drawing is exclusive-or: drawing the same points twice in the same
 * colour gives the background back.  So the window is never cleared in
 * normal work; the points drawn last time are kept (pl.o, pl.nocursor)
 * and an update draws the new set, then the old set again, which erases
 * the old picture and leaves the new one.  Curve i is drawn in
 * bc.color[i]; the style (points or lines) follows bc.cnct at the time of
 * drawing.
 *
 * classic_quick    new set onto a cleared window, then the cursor of the
 *                  selected curve; the new set becomes old
 * classic_update   new set, then the old set again; the new set becomes
 *                  old
 * classic_cursor_quick / classic_cursor_update   the same for the cursor
 *                  segment
 */
#include "picture.h"

#include <algorithm>

namespace {

RunStyle classic_style(const BC &bc)
{
    RunStyle st;
    st.lines = bc.cnct != 0;
    st.exclusive = true;
    st.size = 1;
    return st;
}

/* Run s of length m of a point set, clipped to the buffer it lives in. */
void draw_set_run(Scene &sc, const std::vector<Point> &set, int s, int m)
{
    long first = static_cast<long>(s) * m;
    long size = static_cast<long>(set.size());
    if (first > size)
        first = size;
    long len = std::min<long>(m, size - first);
    sc.cv.draw_run(set.data() + first, static_cast<int>(len), classic_style(sc.bc));
}

/* Step 1 of both curve drawers: every shown curve's run of pl.n. */
void draw_new_set(Scene &sc)
{
    const BC &bc = sc.bc;
    int nc = curves(bc, sc.d);
    int m = bc.a > 0 ? sc.pl.nm / bc.a : 0;
    int s = 0;
    for (int i = 0; i < nc; i++) {
        if (bc.act[i] != SHOWN)
            continue;
        sc.cv.change_color(bc.color[i]);
        draw_set_run(sc, sc.pl.n, s, m);
        s++;
    }
}

/* The old set again, the curves of bc.act_old, to erase it.  A curve
 * hidden since the last drawing is only erased, one shown again only
 * drawn. */
void erase_old_set(Scene &sc)
{
    BC &bc = sc.bc;
    int nc = std::min(curves(bc, sc.d), static_cast<int>(bc.act_old.size()));
    int m = bc.ao > 0 ? sc.pl.no / bc.ao : 0;
    int s = 0;
    for (int k = 0; k < nc; k++) {
        if (bc.act_old[k] == SHOWN) {
            sc.cv.change_color(bc.color[k]);
            draw_set_run(sc, sc.pl.o, s, m);
            s++;
        }
        bc.act_old[k] = bc.act[k];
    }
}

bool cursor_curve_ok(int c)
{
    return c >= 0 && c < MAXCRV;
}

/* The cursor onto a window that holds none (erase false), or the new
 * segment and then the old one again in the colour it was drawn in.  With
 * no cursor on the screen (bc.oselect -1) there is no old segment to
 * erase.  The new segment becomes the one on the screen. */
void draw_cursor(Scene &sc, bool erase)
{
    const BC &bc = sc.bc;
    PLOT &pl = sc.pl;
    if (!cursor_curve_ok(bc.select))
        return;
    sc.cv.change_color(bc.color[bc.select]);
    sc.cv.draw_segment(pl.ncursor);
    if (erase && cursor_curve_ok(bc.oselect)) {
        if (bc.select != bc.oselect)
            sc.cv.change_color(bc.color[bc.oselect]);
        sc.cv.draw_segment(pl.nocursor);
    }
    pl.nocursor[0] = pl.ncursor[0];
    pl.nocursor[1] = pl.ncursor[1];
}

} // namespace

void classic_quick(Scene &sc)
{
    draw_new_set(sc);
    if (sc.bc.select >= 0) {
        Cursor_Map(sc);
        classic_cursor_quick(sc);
    }
}

void classic_update(Scene &sc)
{
    draw_new_set(sc);
    erase_old_set(sc);
    if (sc.bc.select >= 0) {
        Cursor_Map(sc);
        classic_cursor_update(sc);
    }
}

void classic_cursor_quick(Scene &sc)
{
    draw_cursor(sc, false);
}

void classic_cursor_update(Scene &sc)
{
    draw_cursor(sc, true);
}
