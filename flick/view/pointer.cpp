/*
 * pointer.cpp - the view commands of the mouse, and the first view.
 *
 * Window coordinates in pixels; the time axis of the plot area runs from
 * bc.px over bc.ww pixels and shows bc.xleng samples from bc.xoff.
 *
 * zoom_at(x, e)
 *   One step of horizontal zoom (e > 0 in, e < 0 out, as Shift Right and
 *   Shift Left) about the sample under column x, which stays under the
 *   pointer.  Returns 1 (redraw), 0 for e = 0.
 * pan_to(xoff0, dx)
 *   The view that started at sample xoff0, dragged dx pixels (right shows
 *   earlier samples); kept within the data.  Returns 1 when it moved.
 * click_at(x, y)
 *   With a curve selected, the cursor to the sample of column x; with none,
 *   selects the curve nearest to (x, y): the band under the pointer, or in
 *   the overlaid picture the curve whose point in that column is nearest.
 *   Returns 0 (it draws itself).
 * fit_view()
 *   The horizontal magnification at which the whole run fits the plot
 *   area (never above 1), for the first view; with bands, no vertical zoom
 *   (a band fits its curve already, the load's zoom is for the classic
 *   picture).
 */
#include "flick.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

/* The view's sample under column x, within the view and the data. */
int sample_at(int x)
{
    double frac = bc.ww > 0 ? static_cast<double>(x - bc.px) / bc.ww : 0.0;
    frac = std::clamp(frac, 0.0, 1.0);
    int k = bc.xoff + static_cast<int>(std::lround(frac * bc.xleng));
    int last = std::min(bc.xoff + bc.xleng, d.nr) - 1;
    return std::clamp(k, bc.xoff, std::max(bc.xoff, last));
}

} // namespace

int zoom_at(int x, int e)
{
    if (e == 0 || bc.xleng <= 0 || bc.ww == 0)
        return 0;
    double frac = std::clamp(static_cast<double>(x - bc.px) / bc.ww, 0.0, 1.0);
    double at = bc.xoff + frac * bc.xleng;

    double mag = e > 0 ? bc.xmags : 1.0 / bc.xmags;
    double next = bc.xmag * mag;
    if (next < 1.0 / bc.xmagmx || next > bc.xmagmx)
        return 0;                       /* at a bound: the view stays */
    bc.xmag = next;
    bc.xleng = std::max(4, static_cast<int>(bc.xleng / mag));

    int xoff = static_cast<int>(std::lround(at - frac * bc.xleng));
    bc.xoff = std::clamp(xoff, 0, std::max(0, d.nr - 1));
    if (bc.cursor < bc.xoff)
        bc.cursor = bc.xoff;
    if (bc.cursor > bc.xoff + bc.xleng - 1)
        bc.cursor = bc.xoff + bc.xleng - 1;
    if (bc.cursor > d.nr - 1)
        bc.cursor = std::max(0, d.nr - 1);
    return 1;
}

int pan_to(int xoff0, int dx)
{
    if (bc.ww == 0)
        return 0;
    long shift = std::lround(-static_cast<double>(dx) * bc.xleng / bc.ww);
    long xoff = std::clamp<long>(xoff0 + shift, 0, std::max(0, d.nr - bc.xleng));
    if (xoff == bc.xoff)
        return 0;
    bc.xoff = static_cast<int>(xoff);
    if (bc.cursor < bc.xoff)
        bc.cursor = bc.xoff;
    if (bc.cursor > bc.xoff + bc.xleng - 1)
        bc.cursor = std::max(bc.xoff, std::min(bc.xoff + bc.xleng, d.nr) - 1);
    return 1;
}

int click_at(int x, int y)
{
    if (d.nr <= 0 || bc.xoff >= d.nr || x < bc.px || x > bc.px + static_cast<int>(bc.ww))
        return 0;
    int k = sample_at(x);
    if (bc.select >= 0) {
        move_cursor(k - bc.cursor);
        return 0;
    }

    int best = -1;
    long best_dist = 0;
    int s = 0;
    int mxl = bc.a > 0 ? d.nm / bc.a : 0;
    for (int i = 0; i < d.nc && i < static_cast<int>(d.act.size()); i++) {
        if (d.act[i] != 1)
            continue;
        long dist;
        if (bc.repaint && bc.bands && i < static_cast<int>(plot_bands.size())) {
            const Band &b = plot_bands[i];
            dist = y < b.top ? b.top - y : y >= b.top + b.height ? y - (b.top + b.height - 1) : 0;
        } else {
            std::size_t at = static_cast<std::size_t>(s) * mxl + (k - bc.xoff);
            dist = at < d.n.size() ? std::labs(static_cast<long>(d.n[at].y) - y) : 0;
        }
        if (best < 0 || dist < best_dist) {
            best = i;
            best_dist = dist;
        }
        s++;
    }
    if (best < 0)
        return 0;
    bc.cursor = k;
    chk_crv_sel(best);
    return 0;
}

void fit_view(void)
{
    unsigned width = 0, height = 0;
    if (d.nr <= 0 || !main_geometry(&width, &height))
        return;
    if (bc.repaint && bc.bands)
        resety(-1);
    plot_area(width, height);
    /* xleng = ww / xmag / 5 at the next geometry; a hair less than the
     * exact ratio so that the truncation keeps every sample */
    double fit = static_cast<double>(bc.ww) / (5.0 * d.nr) * (1.0 - 1e-9);
    if (fit >= 1.0)
        return;
    if (fit < 1.0 / bc.xmagmx)
        bc.xmagmx = 1.0 / fit;
    bc.xmag = fit;
}
