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
 * sample_at(x)
 *   The view's sample under column x, within the view and the data (in
 *   the time view the sample nearest in time to the column's time).
 * fit_view(g)
 *   The horizontal magnification at which the whole run fits the plot
 *   area (never above 1), for the first view; with bands, no vertical zoom
 *   (a band fits its curve already, the load's zoom is for the classic
 *   picture); in time, the whole run at the next sync.
 * fit_samples(bc, d)
 *   The horizontal magnification at which all the samples (or all the
 *   points of a spectrum) fit the plot area as it is, never above 1.
 */
#include "view.h"

#include <algorithm>
#include <cmath>

int sample_at(const BC &bc, const DATA &d, int x)
{
    if (time_view(bc) && d.nr > 0) {    /* the sample nearest in time */
        const double t = time_at(bc, x);
        const auto end = d.t.begin() + d.nr;
        const auto at = std::lower_bound(d.t.begin(), end, t);
        int k = static_cast<int>(at - d.t.begin());
        if (k > 0 && (k == d.nr || t - d.t[k - 1] < d.t[k] - t))
            k--;
        return k;
    }
    double frac = bc.ww > 0 ? static_cast<double>(x - bc.px) / bc.ww : 0.0;
    frac = std::clamp(frac, 0.0, 1.0);
    int k = bc.xoff + static_cast<int>(std::lround(frac * bc.xleng));
    int last = std::min(bc.xoff + bc.xleng, d.nr) - 1;
    return std::clamp(k, bc.xoff, std::max(bc.xoff, last));
}

int zoom_at(BC &bc, const DATA &d, int x, int e)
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

int pan_to(BC &bc, const DATA &d, int xoff0, int dx)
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

void fit_view(BC &bc, const DATA &d, const Geometry &g)
{
    if (d.nr <= 0)
        return;
    if (bc.repaint && bc.bands)
        resety(bc, d, -1);
    bc.tspan = 0.0;                     /* the whole run in time */
    plot_area(bc, g);
    fit_samples(bc, d);
}

void fit_samples(BC &bc, const DATA &d)
{
    if (d.nr <= 0)
        return;
    /* xleng = ww / xmag / 5 at the next geometry; a hair less than the
     * exact ratio so that the truncation keeps every sample */
    double fit = static_cast<double>(bc.ww) / (5.0 * d.nr) * (1.0 - 1e-9);
    if (fit >= 1.0)
        return;
    if (fit < 1.0 / bc.xmagmx)
        bc.xmagmx = 1.0 / fit;
    bc.xmag = fit;
}
