/*
 * mapping.cpp - from samples to window points.
 *
 * GetBC   takes the window size and derives the view fields from it.
 * ReMap   maps the samples in view of every shown curve into runs of
 *         points in d.n (one run of the same length per shown curve).
 * Cursor_Map maps the cursor sample of the selected curve to a vertical
 *         segment, 1 to 10 pixels above the point, in d.ncursor.
 * curves  the number of curves to map and draw: d.nc, but no more than the
 *         per-curve tables hold (a re-read may report fewer or more).
 *
 * The samples go into the plot area, bc.ww by bc.wh pixels from the corner
 * (bc.px, bc.py); in the classic picture that is the whole window.  With
 * bands (bc.repaint and bc.bands) each shown curve has a band of its own
 * and its fitted range fills it (plot.cpp); otherwise:
 *
 * Window coordinates in pixels, origin top-left, y downwards.  A value v
 * of curve i rises m pixels from row bc.wh (one row below the window),
 * where m = (trunc(v / scale * ymag) + yroll) taken as an unsigned 32-bit
 * number, modulo wh: a trace that climbs past the top comes back in at the
 * bottom, like an oscilloscope.  Coordinates are stored in 16 bits.
 */
#include "flick.h"

#include <cmath>
#include <cstdint>

namespace {

/* An XPoint coordinate: the low 16 bits of the computed number. */
short coord(std::uint32_t v)
{
    return static_cast<short>(static_cast<std::uint16_t>(v));
}

/* Height m of value v of curve i above row bc.wh, in 0..wh-1.  Returns
 * false when the scaled value is not finite (nan or inf in the file, or an
 * overflow of v / scale * ymag): such a value is drawn on the top row. */
bool height(int i, double v, std::uint32_t &m)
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

/* Column of the j-th sample of the view. */
std::uint32_t column(std::uint32_t j)
{
    std::uint32_t len = bc.xleng > 0 ? static_cast<std::uint32_t>(bc.xleng) : 1u;
    return static_cast<std::uint32_t>(bc.px) + (j * bc.ww) / len;
}

} // namespace

int curves(void)
{
    int n = d.nc;
    if (n > static_cast<int>(d.act.size()))
        n = static_cast<int>(d.act.size());
    return n;
}

/* Window size into bc.wh, bc.ww; view length, scroll and page steps from
 * it; the view back to the first sample.  Nothing changes when the size
 * cannot be had. */
void GetBC(void)
{
    unsigned width = 0, height = 0;
    if (!main_geometry(&width, &height))
        return;

    bc.xmax = d.nr;
    bc.xoff = 0;
    plot_area(width, height);   /* bc.ww, bc.wh: the plot area */
    bc.dyroll = static_cast<int>(bc.wh / 20);
    double len = static_cast<double>(bc.ww) / bc.xmag / 5.0;
    bc.xleng = std::isfinite(len) && len < 2147483647.0 ? static_cast<int>(len) : 0;
    bc.dx = bc.xleng / 10;
}

/* d.n, d.nm and bc.a for the current view.  Run s (the s-th shown curve)
 * holds samples xoff .. xoff+mxl-1 at d.n[s*mxl ..]; a deleted sample, or
 * one that cannot be placed, sits on the top row. */
void ReMap(void)
{
    bc.xmax = d.nr;
    if (bc.xleng < 4)
        bc.xleng = 4;

    int left = bc.xmax - bc.xoff;
    int mxl = left < bc.xleng ? left : bc.xleng;
    if (left < 0)
        mxl = 0;

    int nc = curves();
    bc.a = 0;
    for (int i = 0; i < nc; i++)
        bc.a += d.act[i] == SHOWN;
    d.nm = mxl * bc.a;

    /* The point buffers grow with the view; d.o follows so that the
     * drawing can keep every run. */
    if (d.nm > static_cast<int>(d.n.size()))
        d.n.resize(d.nm);
    if (d.nm > static_cast<int>(d.o.size()))
        d.o.resize(d.nm);

    bool bands = bc.repaint && bc.bands;
    if (bands)
        fit_bands(mxl);

    int s = 0;
    for (int i = 0; i < nc; i++) {
        if (d.act[i] != SHOWN)
            continue;
        XPoint *run = d.n.data() + static_cast<std::size_t>(s) * mxl;
        for (int j = 0; j < mxl; j++) {
            int k = bc.xoff + j;
            std::uint32_t m;
            std::uint32_t y = static_cast<std::uint32_t>(bc.py);
            if (bands) {
                y = static_cast<std::uint32_t>(d.del[i][k] == PRESENT ? band_row(i, d.r[i][k])
                                                               : plot_bands[i].top);
            } else if (d.del[i][k] == PRESENT && height(i, d.r[i][k], m)) {
                y = bc.py + bc.wh - m;
            }
            run[j].x = coord(column(static_cast<std::uint32_t>(j)));
            run[j].y = coord(y);
        }
        s++;
    }
}

/* d.ncursor for the cursor sample of the selected curve; nothing while no
 * curve is selected.  The deletion mark is not consulted. */
void Cursor_Map(void)
{
    if (bc.select < 0)
        return;
    if (bc.select >= static_cast<int>(d.r.size()) || bc.cursor < 0 ||
        bc.cursor >= static_cast<int>(d.r[bc.select].size()))
        return;             /* no such sample */

    std::uint32_t x = column(static_cast<std::uint32_t>(bc.cursor - bc.xoff));
    std::uint32_t m;
    if (!height(bc.select, d.r[bc.select][bc.cursor], m))
        m = bc.wh;          /* same place as for a point on the top row */

    d.ncursor[0].x = d.ncursor[1].x = coord(x);
    d.ncursor[0].y = coord(bc.py + bc.wh - m - 1);
    d.ncursor[1].y = coord(bc.py + bc.wh - m - 10);
}
