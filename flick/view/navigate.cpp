/*
 * view.cpp - the view commands behind the viewing keys: vertical zoom and
 * scroll, horizontal paging and zoom, show/hide, the cursor with its
 * readout, jumps to the ends of the data, resets and curve selection.
 *
 * Arguments: a curve c is -1 for all curves or 0..d.nc-1 for one; a
 * direction e is positive for up/in, negative for down/out, 0 refused.
 * Offsets, lengths and steps are in samples, scroll offsets in pixels.
 * Every command returns 1 when the caller must redraw the curves (ReDraw)
 * and 0 when it changed nothing or drew what it needed itself.
 * Refusals are silent, except for selecting a curve that does not exist.
 */
#include "flick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

/* Vertical zoom of curve c (or all) by one step of bc.ymags, kept within
 * 1/ymagmx..ymagmx.  Returns 1 applied, 0 refused. */
int ymag(int c, int e)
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
    move_cursor(0);
    return 1;
}

/* Vertical scroll of curve c (or all) by bc.dyroll pixels.  The offset is
 * folded back into 0..bc.wh (wh itself stays wh): a curve pushed past the
 * top comes back from the bottom.  Returns 1 applied, 0 refused. */
int yroll(int c, int e)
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
    if (bc.select >= 0)
        move_cursor(0);
    return 1;
}

/* Page by e steps of bc.dx samples (e = 1, -1, 10 or -10).  A step that
 * would leave the view reaching past bc.xmax does not move the view, but
 * the cursor moves anyway; it never falls below the view nor leaves the
 * data (0..d.nr-1).  Returns 1 for a valid e, 0 otherwise. */
int page(int e)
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

    move_cursor(0);
    return 1;
}

/* Horizontal zoom by one step of bc.xmags, kept within 1/xmagmx..xmagmx,
 * and the view centred on the cursor.  bc.dx is left alone.  Returns 1, or
 * 0 for e = 0. */
int xmag(int e)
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

    move_cursor(0);
    return 1;
}

/* Show/hide: curve c, or every curve for c < 0, flips between shown and
 * hidden; act_old keeps what is on the screen so that the next update
 * erases a hidden curve.  Returns 1, or 0 for c >= d.nc. */
int supsho(int c)
{
    if (c < 0) {
        for (int i = 0; i < d.nc; i++) {
            d.act_old[i] = d.act[i];
            d.act[i] = d.act[i] == SHOWN ? HIDDEN : SHOWN;
        }
    } else if (c >= d.nc) {
        return 0;
    } else {
        d.act_old[c] = d.act[c];
        d.act[c] = d.act[c] == SHOWN ? HIDDEN : SHOWN;
    }
    return 1;
}

/* Decimals that tell sample p of `x` from its neighbours: one more than
 * the place of the smaller neighbouring step, at least `least`. */
static int decimals(const std::vector<double> &x, int p, int least)
{
    double step = 0.0;
    int n = static_cast<int>(x.size());
    for (int q : {p - 1, p + 1}) {
        if (q < 0 || q >= n)
            continue;
        double s = std::fabs(x[q] - x[p]);
        if (s > 0.0 && std::isfinite(s) && (step == 0.0 || s < step))
            step = s;
    }
    int dec = least;
    if (step > 0.0)
        dec = std::max(dec, static_cast<int>(std::ceil(-std::log10(step))) + 1);
    return std::clamp(dec, 0, 12);
}

/* The readout of sample p of the selected curve: its name from a header
 * row when it has one, its time (or frequency) with the digits that tell
 * it from its neighbours, and its value named by the display mode. */
void readout(int p, char *text, std::size_t size)
{
    constexpr int JD_DECIMALS = 6;          /* 0.09 s */
    constexpr double MICROHZ_PER_CD = 1e6 / 86400.0;
    double v = d.r[bc.select][p];
    std::string name;
    if (bc.select < static_cast<int>(d.name.size()) && !d.name[bc.select].empty())
        name = "(" + d.name[bc.select].substr(0, NAME_SHOWN) + ") ";
    int n = std::snprintf(text, size, "Curve# %02d %sPoint# %04d ", bc.select,
                          name.c_str(), p);
    if (n < 0 || static_cast<std::size_t>(n) >= size)
        return;
    if (&xvalues(bc.select) == &d.freq) {
        double f = d.freq[p];
        int dec = decimals(d.freq, p, 0);
        if (times_in_days())
            std::snprintf(text + n, size - n, "f = %.*f c/d (%.*f uHz) amplitude = %.6g ppm",
                          dec, f, std::max(0, dec - 1), f * MICROHZ_PER_CD, v);
        else
            std::snprintf(text + n, size - n, "f = %.*f amplitude = %.6g ppm", dec, f, v);
        return;
    }
    double t = d.t[p];
    int dec = decimals(d.t, p, times_in_days() ? JD_DECIMALS : 0);
    std::snprintf(text + n, size - n, "t = %.*f %s = %.7g", dec, t,
                  bc.kindofdisplay == REDUCED ? "flux" : "counts", v);
}

/* Cursor move by x samples (0: only redraw the cursor and the readout).
 * Refused, with nothing changed, outside the view, beyond the last sample
 * or with no curve selected.  Draws the cursor itself; returns 0. */
int move_cursor(int x)
{
    int p = bc.cursor + x;
    if (p < bc.xoff || p > bc.xoff + bc.xleng - 1 || p > d.nr - 1 || bc.select < 0)
        return 0;
    if (bc.select >= static_cast<int>(d.r.size()))
        return 0;

    bc.cursor = p;

    char text[MSGLEN];
    readout(p, text, sizeof text);
    mesg(text);

    Cursor_Map();
    if (bc.oselect < 0)
        Cursor_QDraw();     /* no cursor on the screen yet */
    else
        Cursor_Draw();      /* also erases the segment drawn before */

    bc.oselect = bc.select;
    return 0;
}

/* Jump to the start (e = 0) or the end (e = -1) of the data.  The end
 * jump puts the last sample at the right edge, and does nothing while all
 * samples are in view.  The readout is not renewed.  Returns 1. */
int scur(int e)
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
int resety(int c)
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
int resetx(int e)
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

/* Select curve new_select and show its cursor and readout.  A curve that
 * does not exist is refused with a message, and the curve whose cursor is
 * on the screen (or none) becomes the selection again. */
void chk_crv_sel(int new_select)
{
    if (new_select < d.nc) {
        bc.oselect = bc.select;
        bc.select = new_select;
        move_cursor(0);
    } else {
        char text[MSGLEN];
        std::snprintf(text, sizeof text, "You have only %02d stars in your data", d.nc);
        mesg(text);
        bc.select = bc.oselect;
    }
}
