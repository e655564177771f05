/*
 * mapping.cpp - from samples to window points.
 *
 * ReMap   the view synced (the time view: timeview.cpp) and, in the
 *         painted picture with bands, the bands fitted; in the classic
 *         picture the samples in view of every shown curve mapped into
 *         runs of points in pl.n (one run of the same length per shown
 *         curve).  The painted picture maps as it paints (thin.cpp).
 * Cursor_Map maps the cursor sample of the selected curve to a vertical
 *         segment, 1 to 10 pixels above the point, in pl.ncursor.
 * curve_at  the shown curve nearest to a row in a column of the view.
 *
 * The samples go into the plot area, bc.ww by bc.wh pixels from the corner
 * (bc.px, bc.py); in the classic picture that is the whole window, and:
 *
 * Window coordinates in pixels, origin top-left, y downwards.  A value v
 * of curve i rises m pixels from row bc.wh (one row below the window),
 * where m = (trunc(v / scale * ymag) + yroll) taken as an unsigned 32-bit
 * number, modulo wh: a trace that climbs past the top comes back in at the
 * bottom, like an oscilloscope.  Coordinates are stored in 16 bits.
 * A deleted sample, or one that cannot be placed, sits on the top row; the
 * points of a spectrum carry no deletion marks.
 */
#include "picture.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

/* A Point coordinate: the low 16 bits of the computed number. */
short coord(std::uint32_t v)
{
    return static_cast<short>(static_cast<std::uint16_t>(v));
}

} // namespace

/* Height m of value v of curve i above row bc.wh, in 0..wh-1.  Returns
 * false when the scaled value is not finite (nan or inf in the file, or an
 * overflow of v / scale * ymag): such a value is drawn on the top row. */
bool overlay_height(const BC &bc, int i, double v, std::uint32_t &m)
{
    double s = bc.scale[i];
    if (s == 0.0 || !std::isfinite(s))
        s = 1.0;            /* a curve with no usable level */
    double h = v / s * bc.ymag[i];
    if (!std::isfinite(h))
        return false;

    /* Truncate toward zero and wrap modulo 2^32, exactly, for any size. */
    double t = std::fmod(std::trunc(h), 4294967296.0);
    std::uint32_t u = static_cast<std::uint32_t>(static_cast<std::int64_t>(t));
    u += static_cast<std::uint32_t>(bc.yroll[i]);
    m = bc.wh > 0 ? u % bc.wh : 0;
    return true;
}

namespace {

/* Column of the j-th sample of the view. */
std::uint32_t column(const BC &bc, std::uint32_t j)
{
    std::uint32_t len = bc.xleng > 0 ? static_cast<std::uint32_t>(bc.xleng) : 1u;
    return static_cast<std::uint32_t>(bc.px) + (j * bc.ww) / len;
}

/* Run of the shown curve i: the window points of its samples in view. */
void map_curve(const Scene &s, int i, Point *run, int mxl)
{
    const DATA &d = s.d;
    const BC &bc = s.bc;
    for (int j = 0; j < mxl; j++) {
        int k = bc.xoff + j;
        const bool present = point_present(d, bc.kindofdisplay, i, k);
        std::uint32_t m;
        std::uint32_t y = static_cast<std::uint32_t>(bc.py);
        if (present && overlay_height(bc, i, d.r[i][k], m))
            y = bc.py + bc.wh - m;
        run[j].x = coord(column(bc, static_cast<std::uint32_t>(j)));
        run[j].y = coord(y);
    }
}

} // namespace

void init_plot(PLOT &pl)
{
    pl = PLOT{};
    pl.n.assign(MAXPLOT, Point{});
    pl.o.assign(MAXPLOT, Point{});
}

/* pl.n, pl.nm and bc.a for the current view.  Run s (the s-th shown
 * curve) holds samples xoff .. xoff+mxl-1 at pl.n[s*mxl ..]. */
void ReMap(Scene &sc)
{
    const DATA &d = sc.d;
    BC &bc = sc.bc;
    PLOT &pl = sc.pl;
    sync_time_view(bc, d);
    bc.xmax = d.nr;
    if (bc.xleng < 4)
        bc.xleng = 4;

    int left = bc.xmax - bc.xoff;
    int mxl = left < bc.xleng ? left : bc.xleng;
    if (left < 0)
        mxl = 0;

    int nc = curves(bc, d);
    bc.a = 0;
    for (int i = 0; i < nc; i++)
        bc.a += bc.act[i] == SHOWN;
    pl.mxl = mxl;
    if (bc.repaint && bc.bands)
        fit_bands(bc, d, mxl);
    if (bc.repaint) {
        pl.nm = 0;          /* the painted picture maps as it paints */
        return;
    }
    pl.nm = mxl * bc.a;

    /* The point buffers grow with the view; pl.o follows so that the
     * drawing can keep every run. */
    if (pl.nm > static_cast<int>(pl.n.size()))
        pl.n.resize(pl.nm);
    if (pl.nm > static_cast<int>(pl.o.size()))
        pl.o.resize(pl.nm);

    int s = 0;
    for (int i = 0; i < nc; i++) {
        if (bc.act[i] != SHOWN)
            continue;
        map_curve(sc, i, pl.n.data() + static_cast<std::size_t>(s) * mxl, mxl);
        s++;
    }
}

/* pl.ncursor for the cursor sample of the selected curve; nothing while
 * no curve is selected.  The deletion mark is not consulted. */
void Cursor_Map(Scene &sc)
{
    const DATA &d = sc.d;
    const BC &bc = sc.bc;
    PLOT &pl = sc.pl;
    if (bc.select < 0)
        return;
    if (bc.select >= static_cast<int>(d.r.size()) || bc.cursor < 0 ||
        bc.cursor >= static_cast<int>(d.r[bc.select].size()))
        return;             /* no such sample */

    std::uint32_t x = column(bc, static_cast<std::uint32_t>(bc.cursor - bc.xoff));
    std::uint32_t m;
    if (!overlay_height(bc, bc.select, d.r[bc.select][bc.cursor], m))
        m = bc.wh;          /* same place as for a point on the top row */

    pl.ncursor[0].x = pl.ncursor[1].x = coord(x);
    pl.ncursor[0].y = coord(bc.py + bc.wh - m - 1);
    pl.ncursor[1].y = coord(bc.py + bc.wh - m - 10);
}

int curve_at(const Scene &sc, int k, int y)
{
    const DATA &d = sc.d;
    const BC &bc = sc.bc;
    int best = -1;
    long best_dist = 0;
    int s = 0;
    int mxl = bc.a > 0 ? sc.pl.nm / bc.a : 0;
    for (int i = 0; i < d.nc && i < static_cast<int>(bc.act.size()); i++) {
        if (bc.act[i] != SHOWN)
            continue;
        long dist;
        if (bc.repaint && bc.bands && i < static_cast<int>(bc.plot_bands.size())) {
            const Band &b = bc.plot_bands[i];
            dist = y < b.top ? b.top - y : y >= b.top + b.height ? y - (b.top + b.height - 1) : 0;
        } else if (bc.repaint) {        /* the painted picture keeps no points */
            Point p;
            dist = sample_point(sc, i, k, p) ? std::labs(static_cast<long>(p.y) - y) : LONG_MAX;
        } else {
            std::size_t at = static_cast<std::size_t>(s) * mxl + (k - bc.xoff);
            dist = at < sc.pl.n.size() ? std::labs(static_cast<long>(sc.pl.n[at].y) - y) : 0;
        }
        if (best < 0 || dist < best_dist) {
            best = i;
            best_dist = dist;
        }
        s++;
    }
    return best;
}
