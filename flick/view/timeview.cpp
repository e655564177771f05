/*
 * timeview.cpp - the time axis of the painted picture (view.h).
 *
 * While time_view(bc) holds (the painted picture, bc.time_x set, samples
 * rather than spectra on screen, and times that rise), the plot area
 * shows the times bc.tv0 .. bc.tv0 + bc.tspan, x proportional to time:
 * a gap in the run is a gap on the screen.  bc.xoff and bc.xleng are then
 * the first sample at or after tv0 and the number of samples up to the
 * right edge (sync_time_view), so that the cursor, the readout and the
 * statistics keep counting samples.
 *
 * Units: times in the unit of the file (d.t), columns in pixels.
 */
#include "view.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double MIN_SPAN_SHARE = 1.0 / 1048576.0;  /* deepest zoom: 2^-20 of
                                                      the run */

double first_time(const DATA &d) { return d.t[0]; }
double last_time(const DATA &d) { return d.t[d.nr - 1]; }

/* The run's span; 1 for a run of one time. */
double full_span(const DATA &d)
{
    const double s = last_time(d) - first_time(d);
    return s > 0.0 && std::isfinite(s) ? s : 1.0;
}

bool times_rise(const DATA &d)
{
    if (d.nr <= 0 || !std::isfinite(d.t[0]) || !std::isfinite(d.t[d.nr - 1]))
        return false;
    return std::is_sorted(d.t.begin(), d.t.begin() + d.nr);
}

/* tv0 kept so that the view lies on the run as far as it can. */
void clamp_start(BC &bc, const DATA &d)
{
    const double lo = first_time(d);
    const double hi = std::max(lo, last_time(d) - bc.tspan);
    bc.tv0 = std::clamp(bc.tv0, lo, hi);
}

/* The cursor brought onto the first or last sample in view. */
void cursor_into_view(BC &bc, const DATA &d)
{
    const int last = std::min(bc.xoff + bc.xleng, d.nr) - 1;
    if (last < bc.xoff)
        return;             /* no sample in view: the cursor stays */
    bc.cursor = std::clamp(bc.cursor, bc.xoff, last);
}

/* The span divided (e > 0) or multiplied by one zoom step, within the
 * bounds; false at a bound. */
bool zoom_span(BC &bc, const DATA &d, int e)
{
    const double full = full_span(d);
    const double next = e > 0 ? bc.tspan / bc.xmags : bc.tspan * bc.xmags;
    const double bounded = std::clamp(next, full * MIN_SPAN_SHARE, full);
    if (bounded == bc.tspan)
        return false;
    bc.tspan = bounded;
    return true;
}

} // namespace

bool time_view(const BC &bc)
{
    return bc.repaint && bc.time_x && bc.kindofdisplay != TRANSFORMED && bc.t_sorted;
}

void sync_time_view(BC &bc, const DATA &d)
{
    if (d.nr <= 0)
        return;
    bc.t_sorted = times_rise(d) ? 1 : 0;
    if (!time_view(bc))
        return;
    if (!(bc.tspan > 0.0) || !std::isfinite(bc.tspan)) {
        bc.tspan = full_span(d);
        bc.tv0 = first_time(d);
    }
    if (!std::isfinite(bc.tv0))
        bc.tv0 = first_time(d);
    const auto begin = d.t.begin(), end = d.t.begin() + d.nr;
    const auto from = std::lower_bound(begin, end, bc.tv0);
    const auto to = std::upper_bound(from, end, bc.tv0 + bc.tspan);
    bc.xoff = static_cast<int>(from - begin);
    bc.xleng = std::max(1, static_cast<int>(to - from));
    bc.dx = std::max(1, bc.xleng / 10);
    bc.xmax = d.nr;
}

int sample_column(const BC &bc, const DATA &d, int k)
{
    const int w = static_cast<int>(bc.ww);
    if (time_view(bc) && bc.tspan > 0.0) {
        const double f = (d.t[k] - bc.tv0) / bc.tspan * w;
        const double c = std::clamp(std::floor(f), 0.0, std::max(0.0, w - 1.0));
        return bc.px + static_cast<int>(c);
    }
    const long len = bc.xleng > 0 ? bc.xleng : 1;
    return bc.px + static_cast<int>(static_cast<long>(k - bc.xoff) * w / len);
}

namespace {

/* Whether the times of samples from .. to-1 are finite and rise (a NaN
 * fails every comparison), so that binary search finds their columns. */
bool times_clean(const DATA &d, int from, int to)
{
    if (from >= to)
        return true;
    const double *t = d.t.data();
    bool rise = true;
    for (int k = from + 1; k < to; k++)
        rise &= t[k] >= t[k - 1];       /* no early exit: it vectorises */
    return rise && std::isfinite(t[from]) && std::isfinite(t[to - 1]);
}

/* The first k in a .. b-1 for which past(k) holds, b when none does;
 * past must hold for every k after the first that it holds for. */
template <class Past>
int first_past(int a, int b, Past past)
{
    while (a < b) {
        const int m = a + (b - a) / 2;
        if (past(m))
            b = m;
        else
            a = m + 1;
    }
    return a;
}

/* One span a sample: for times that do not rise cleanly (a NaN time
 * amid them is in no column). */
void spans_one_by_one(const BC &bc, const DATA &d, int from, int to,
                      std::vector<ColumnSpan> &spans)
{
    const bool timed = time_view(bc);
    for (int k = from; k < to; k++) {
        if (timed && !(d.t[k] >= bc.tv0 && d.t[k] <= bc.tv0 + bc.tspan))
            continue;
        const int x = sample_column(bc, d, k);
        if (!spans.empty() && spans.back().x == x && spans.back().to == k)
            spans.back().to = k + 1;
        else
            spans.push_back(ColumnSpan{x, k, k + 1});
    }
}

} // namespace

void column_spans(const BC &bc, const DATA &d, int from, int to, std::vector<ColumnSpan> &spans)
{
    spans.clear();
    from = std::max(from, 0);
    to = std::min(to, static_cast<int>(d.t.size()));
    const bool timed = time_view(bc);
    if (timed && !times_clean(d, from, to)) {
        spans_one_by_one(bc, d, from, to, spans);
        return;
    }
    if (timed) {                        /* the samples whose times are in view */
        const double t0 = bc.tv0, t1 = bc.tv0 + bc.tspan;
        from = first_past(from, to, [&](int k) { return d.t[k] >= t0; });
        to = first_past(from, to, [&](int k) { return !(d.t[k] <= t1); });
    }
    for (int k = from; k < to;) {
        const int x = sample_column(bc, d, k);
        const int end = first_past(k + 1, to, [&](int m) { return sample_column(bc, d, m) > x; });
        spans.push_back(ColumnSpan{x, k, end});
        k = end;
    }
}

double time_at(const BC &bc, int x)
{
    const double w = bc.ww > 0 ? bc.ww : 1.0;
    return bc.tv0 + (x - bc.px + 0.5) / w * bc.tspan;
}

int page_view(BC &bc, const DATA &d, int e)
{
    if (!time_view(bc) || d.nr <= 0)
        return page(bc, d, e);
    if (e != 1 && e != -1 && e != 10 && e != -10)
        return 0;
    bc.tv0 += e * bc.tspan;
    clamp_start(bc, d);
    sync_time_view(bc, d);
    cursor_into_view(bc, d);
    return 1;
}

int zoom_view(BC &bc, const DATA &d, int e)
{
    if (!time_view(bc) || d.nr <= 0)
        return xmag(bc, e);
    if (e == 0 || !zoom_span(bc, d, e))
        return 0;
    bc.tv0 = d.t[std::clamp(bc.cursor, 0, d.nr - 1)] - 0.5 * bc.tspan;
    clamp_start(bc, d);
    sync_time_view(bc, d);
    cursor_into_view(bc, d);
    return 1;
}

int jump_view(BC &bc, const DATA &d, int e)
{
    if (!time_view(bc) || d.nr <= 0)
        return scur(bc, e);
    if (e == 0) {
        bc.tv0 = first_time(d);
        bc.cursor = 0;
    } else if (e == -1) {
        bc.tv0 = last_time(d) - bc.tspan;
        bc.cursor = d.nr - 1;
    }
    clamp_start(bc, d);
    sync_time_view(bc, d);
    return 1;
}

int reset_view(BC &bc, const DATA &d, int e)
{
    if (!time_view(bc) || d.nr <= 0)
        return resetx(bc, e);
    if (e != -1 && e != 0 && e != 1)
        return 0;
    if (e != 0)
        bc.tspan = full_span(d);
    bc.tv0 = first_time(d);
    sync_time_view(bc, d);
    cursor_into_view(bc, d);
    return 1;
}

int follow_cursor(BC &bc, const DATA &d)
{
    if (!time_view(bc) || bc.cursor < 0 || bc.cursor >= d.nr)
        return 0;
    const double tc = d.t[bc.cursor];
    if (tc >= bc.tv0 && tc <= bc.tv0 + bc.tspan)
        return 0;
    bc.tv0 = tc - 0.5 * bc.tspan;
    clamp_start(bc, d);
    sync_time_view(bc, d);
    return 1;
}

void follow_time(BC &bc, const DATA &d, double old_last)
{
    if (!time_view(bc) || d.nr <= 0 || !(bc.tspan > 0.0))
        return;
    const bool whole = bc.tv0 <= first_time(d) && bc.tv0 + bc.tspan >= old_last;
    if (whole) {
        bc.tspan = full_span(d);
        bc.tv0 = first_time(d);
    } else if (bc.tv0 + bc.tspan >= old_last) {
        bc.tv0 += last_time(d) - old_last;  /* the end stays in view */
    }
    clamp_start(bc, d);
    sync_time_view(bc, d);
    cursor_into_view(bc, d);
}

int zoom_time_at(BC &bc, const DATA &d, int x, int e)
{
    if (!time_view(bc) || d.nr <= 0)
        return zoom_at(bc, d, x, e);
    if (e == 0 || bc.ww == 0)
        return 0;
    const double frac = std::clamp(static_cast<double>(x - bc.px) / bc.ww, 0.0, 1.0);
    const double at = bc.tv0 + frac * bc.tspan;
    if (!zoom_span(bc, d, e))
        return 0;
    bc.tv0 = at - frac * bc.tspan;
    clamp_start(bc, d);
    sync_time_view(bc, d);
    cursor_into_view(bc, d);
    return 1;
}

int pan_time(BC &bc, const DATA &d, double tv0_start, int dx)
{
    if (bc.ww == 0 || d.nr <= 0)
        return 0;
    const double before = bc.tv0;
    bc.tv0 = tv0_start - static_cast<double>(dx) * bc.tspan / bc.ww;
    clamp_start(bc, d);
    if (bc.tv0 == before)
        return 0;
    sync_time_view(bc, d);
    cursor_into_view(bc, d);
    return 1;
}
