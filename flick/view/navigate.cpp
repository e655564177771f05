/*
 * navigate.cpp - the view commands behind the viewing keys: vertical zoom
 * and scroll, horizontal paging and zoom, show/hide, the cursor's moves,
 * jumps to the ends of the data and resets.
 *
 * Arguments: a curve c is -1 for all curves or 0..d.nc-1 for one; a
 * direction e is positive for up/in, negative for down/out, 0 refused.
 * Offsets, lengths and steps are in samples, scroll offsets in pixels.
 * Every command returns 1 when the caller must redraw the curves (ReDraw)
 * and 0 when it changed nothing.  Refusals are silent.  The cursor and
 * its readout are drawn again by the caller.
 */
#include "view.h"

/* Vertical zoom of curve c (or all) by one step of bc.ymags, kept within
 * 1/ymagmx..ymagmx.  Returns 1 applied, 0 refused. */
int ymag(BC &bc, const DATA &d, int c, int e)
{
    double mag = bc.ymags;
    if (e < 0)
        mag = 1.0 / bc.ymags;

    if (c == -1 && e != 0) {
        for (int i = 0; i < d.nc; i++)
            bc.ymag[i] *= mag;
    } else if (c >= 0 && c < d.nc && e != 0) {
        bc.ymag[c] *= mag;
    } else {
        return 0;
    }

    for (int i = 0; i < d.nc; i++) {
        if (bc.ymag[i] > bc.ymagmx)
            bc.ymag[i] = bc.ymagmx;
        if (1.0 / bc.ymagmx > bc.ymag[i])
            bc.ymag[i] = 1.0 / bc.ymagmx;
    }
    return 1;
}

/* Vertical scroll of curve c (or all) by bc.dyroll pixels.  The offset is
 * folded back into 0..bc.wh (wh itself stays wh): a curve pushed past the
 * top comes back from the bottom.  Returns 1 applied, 0 refused. */
int yroll(BC &bc, const DATA &d, int c, int e)
{
    int inc = bc.dyroll;
    if (e < 0)
        inc = -bc.dyroll;

    if (c == -1 && e != 0) {
        for (int i = 0; i < d.nc; i++)
            bc.yroll[i] += inc;
    } else if (c >= 0 && c < d.nc && e != 0) {
        bc.yroll[c] += inc;
    } else {
        return 0;
    }

    /* A window of no height has nothing to fold into. */
    if (bc.wh > 0) {
        for (int i = 0; i < d.nc; i++) {
            while (bc.yroll[i] < 0)
                bc.yroll[i] += static_cast<int>(bc.wh);
            while (static_cast<unsigned>(bc.yroll[i]) > bc.wh)
                bc.yroll[i] = static_cast<int>(static_cast<unsigned>(bc.yroll[i]) % bc.wh);
        }
    }
    return 1;
}

/* Page by e steps of bc.dx samples (e = 1, -1, 10 or -10).  A step that
 * would leave the view reaching past bc.xmax does not move the view, but
 * the cursor moves anyway; it never falls below the view nor leaves the
 * data (0..d.nr-1).  Returns 1 for a valid e, 0 otherwise. */
int page(BC &bc, const DATA &d, int e)
{
    if (e != 1 && e != -1 && e != 10 && e != -10)
        return 0;

    int step = e * bc.dx;
    int next = bc.xoff + step;
    if (!(next + bc.xleng > bc.xmax))
        bc.xoff = next < 0 ? 0 : next;

    bc.cursor += step;
    if (bc.cursor < bc.xoff)
        bc.cursor = bc.xoff;
    /* A cursor past the last sample would point at no sample. */
    if (bc.cursor > d.nr - 1)
        bc.cursor = d.nr - 1;
    if (bc.cursor < 0)
        bc.cursor = 0;

    return 1;
}

/* Horizontal zoom by one step of bc.xmags, kept within 1/xmagmx..xmagmx,
 * and the view centred on the cursor.  bc.dx is left alone.  Returns 1, or
 * 0 for e = 0. */
int xmag(BC &bc, int e)
{
    if (e == 0)
        return 0;

    double mag = bc.xmags;
    if (e < 0)
        mag = 1.0 / bc.xmags;

    bc.xmag = mag * bc.xmag;
    if (bc.xmag < 1.0 / bc.xmagmx) {
        bc.xmag = 1.0 / bc.xmagmx;
        bc.xleng = static_cast<int>((bc.ww / 5) / bc.xmag);
    } else if (bc.xmag > bc.xmagmx) {
        bc.xmag = bc.xmagmx;
        bc.xleng = static_cast<int>((bc.ww / 5) / bc.xmag);
    } else {
        bc.xleng = static_cast<int>(bc.xleng / mag);
    }

    bc.xoff = static_cast<int>(bc.cursor - 0.5 * bc.xleng);
    if (bc.xoff < 0)
        bc.xoff = 0;

    return 1;
}

/* Show/hide: curve c, or every curve for c < 0, flips between shown and
 * hidden; act_old keeps what is on the screen so that the next update
 * erases a hidden curve.  Returns 1, or 0 for c >= d.nc. */
int supsho(BC &bc, const DATA &d, int c)
{
    if (c < 0) {
        for (int i = 0; i < d.nc; i++) {
            bc.act_old[i] = bc.act[i];
            bc.act[i] = bc.act[i] == SHOWN ? HIDDEN : SHOWN;
        }
    } else if (c >= d.nc) {
        return 0;
    } else {
        bc.act_old[c] = bc.act[c];
        bc.act[c] = bc.act[c] == SHOWN ? HIDDEN : SHOWN;
    }
    return 1;
}

/* The cursor's target: refused outside the view (by samples; in time
 * anywhere in the run), beyond the last sample or with no curve
 * selected. */
int cursor_target(const BC &bc, const DATA &d, int x)
{
    int p = bc.cursor + x;
    /* in time the view follows the cursor (follow_cursor) */
    const bool in_view = time_view(bc) || (p >= bc.xoff && p <= bc.xoff + bc.xleng - 1);
    if (!in_view || p < 0 || p > d.nr - 1 || bc.select < 0)
        return -1;
    if (bc.select >= static_cast<int>(d.r.size()))
        return -1;
    return p;
}

/* Jump to the start (e = 0) or the end (e = -1) of the data.  The end
 * jump puts the last sample at the right edge, and does nothing while all
 * samples are in view.  The readout is not renewed.  Returns 1. */
int scur(BC &bc, int e)
{
    if (e == 0) {
        bc.xoff = 0;
        bc.cursor = 0;
    }
    if (e == -1 && bc.xmax - bc.xleng > 0) {
        bc.xoff = bc.xmax - bc.xleng;
        bc.cursor = bc.xmax - 1;
    }
    if (bc.cursor < bc.xoff)
        bc.cursor = bc.xoff;
    return 1;
}

/* Vertical reset of curve c (or all): no offset, magnification 1.
 * Returns 1, or 0 for c >= d.nc. */
int resety(BC &bc, const DATA &d, int c)
{
    if (c < 0) {
        for (int i = 0; i < d.nc; i++) {
            bc.yroll[i] = 0;
            bc.ymag[i] = 1.0;
        }
    } else if (c >= d.nc) {
        return 0;
    } else {
        bc.yroll[c] = 0;
        bc.ymag[c] = 1.0;
    }
    return 1;
}

/* Horizontal reset: e = 0 back to the first sample, e = 1 magnification
 * back to 1, e = -1 both.  The view length is (ww - xmag) / 5 and the page
 * step a fifth of it until the next geometry refresh.  Returns 1 for
 * e = -1, 0, 1, and 0 otherwise. */
int resetx(BC &bc, int e)
{
    if (e == -1 || e == 0)
        bc.xoff = 0;
    if (e == -1 || e == 1)
        bc.xmag = 1.0;
    if (e != -1 && e != 0 && e != 1)
        return 0;

    bc.xleng = static_cast<int>((bc.ww - bc.xmag) / 5.0);
    bc.dx = bc.xleng / 5;
    return 1;
}

int curves(const BC &bc, const DATA &d)
{
    int n = d.nc;
    if (n > static_cast<int>(bc.act.size()))
        n = static_cast<int>(bc.act.size());
    return n;
}
