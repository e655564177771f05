/*
 * timingkeys.cpp - the viewer's timing and period-search keys, over the
 * table of minima and the periodogram of the run (searches.h).
 *
 *   e        time of minimum of the selected curve (RAW or REDUCED mode)
 *            by Kwee & van Woerden: between the mark and the cursor when
 *            the mark is set (Control space) and no minimum has used it
 *            yet; else in a window of DEFAULT_WINDOW_SHARE of the time in
 *            view centred on the cursor, centred again on the time found
 *            (as minima does).  The result is said on the terminal and
 *            the foot strip and appended to the table of minima.
 *   Shift e  the last minimum taken out of the table
 *   Shift t  the table of minima saved to a file named in the terminal
 *   v        in TRANSFORMED mode, the selected curve's amplitude
 *            spectrum, BLS periodogram and PDM periodogram in turn, each
 *            whole in view with the cursor on its best frequency; the
 *            best period on the terminal, the foot strip and the head
 *            strip.  It needs the painted picture.
 */
#include "commands.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr long SHIFT = 1L << 16;
constexpr long K_E = 'e', K_T = 't', K_V = 'v';

/* Share of the time in view that the window of a minimum spans when no
 * mark is set: an eclipse zoomed to about half the view fits it, with
 * the level outside on both sides. */
constexpr double DEFAULT_WINDOW_SHARE = 0.5;

/* The time across the view. */
double time_in_view(const BC &bc, const DATA &d)
{
    if (time_view(bc))
        return bc.tspan;
    const int first = std::clamp(bc.xoff, 0, d.nr - 1);
    const int last = std::clamp(bc.xoff + bc.xleng - 1, first, d.nr - 1);
    return std::fabs(d.t[last] - d.t[first]);
}

/* The window of the next minimum (see the head of the file). */
MinimumWindow minimum_window(const BC &bc, const DATA &d, bool &uses_mark)
{
    const double tc = d.t[bc.cursor];
    uses_mark = bc.marked && bc.mark >= 0 && bc.mark < d.nr && bc.mark != bc.cursor;
    if (uses_mark) {
        const double tm = d.t[bc.mark];
        return MinimumWindow{std::min(tc, tm), std::max(tc, tm), false};
    }
    const double half = 0.5 * DEFAULT_WINDOW_SHARE * time_in_view(bc, d);
    return MinimumWindow{tc - half, tc + half, true};
}

int time_minimum(Viewer &v)
{
    BC &bc = v.bc;
    if (bc.select < 0 || bc.select >= v.d.nc) {
        tell(v, "Need to select a curve before you time a minimum!");
        return 0;
    }
    if (shows_spectrum(v.d, bc.kindofdisplay, bc.select)) {
        tell(v, "Minima are timed in RAW or REDUCED mode");
        return 0;
    }
    if (bc.cursor < 0 || bc.cursor >= v.d.nr)
        return 0;
    bool uses_mark = false;
    const MinimumWindow w = minimum_window(bc, v.d, uses_mark);
    if (add_minimum(v.mt, v.d, bc.select, bc.kindofdisplay, w, v.log) && uses_mark)
        bc.marked = 0;      /* the next minimum has a window of its own */
    return 0;
}

int take_back_minimum(Viewer &v)
{
    if (!undo_minimum(v.mt, v.log))
        tell(v, "No minimum to take back");
    return 0;
}

int save_minima(Viewer &v)
{
    if (v.mt.events.empty()) {
        tell(v, "No minima to save");
        return 0;
    }
    /* the header line and one line a minimum */
    const long lines = static_cast<long>(v.mt.events.size() + 1);
    save_text(v, "Minima table filename = ", minima_file(v.mt), lines, "Minima table");
    return 0;
}

/* The whole spectrum or periodogram in view (by point: TRANSFORMED mode
 * has no time view), the cursor on the point nearest frequency f. */
void whole_spectrum(Viewer &v, double f)
{
    BC &bc = v.bc;
    const DATA &d = v.d;
    bc.xoff = 0;
    fit_samples(bc, d);
    GetBC(bc, d, geometry_of(v.screen));
    const auto end = d.freq.begin() + std::min<std::size_t>(d.nr, d.freq.size());
    const auto k = std::lower_bound(d.freq.begin(), end, f);
    int p = static_cast<int>(k - d.freq.begin());
    if (p > 0 && (p == d.nr || f - d.freq[p - 1] < d.freq[p] - f))
        p--;
    bc.cursor = std::clamp(p, 0, std::max(d.nr - 1, 0));
}

/* v: spectrum -> BLS -> PDM -> spectrum of the selected curve. */
int next_periodogram(Viewer &v)
{
    BC &bc = v.bc;
    if (!bc.repaint) {
        tell(v, "The periodograms need the painted picture (not -classic)");
        return 0;
    }
    if (bc.kindofdisplay != TRANSFORMED) {
        tell(v, "You must switch display to TRANSFORMED mode first");
        return 0;
    }
    if (bc.select < 0 || bc.select >= v.d.nc) {
        tell(v, "Need to select a curve for its periodogram!");
        return 0;
    }
    const int c = bc.select;
    const int now = shows_periodogram(v.d, TRANSFORMED, c) ? v.d.ft_source[c] : FT_OF_DATA;
    if (now == FT_OF_PDM) {
        do_dft(v.d, c, v.log);
        whole_spectrum(v, 0.0);
        v.log.say(strf("Amplitude spectrum of curve %d\n", c));
        status(v, bc.status);
        return 1;
    }
    const int next = now == FT_OF_BLS ? FT_OF_PDM : FT_OF_BLS;
    if (!show_periodogram(v.pg, v.d, c, next, TRANSFORMED, v.log))
        return 0;
    whole_spectrum(v, next == FT_OF_BLS ? v.pg.bls.frequency : v.pg.pdm.frequency);
    std::string head = periodogram_text(v.pg);
    head.pop_back();        /* the line feed */
    status(v, head.c_str());
    return 1;
}

} // namespace

int timing_key(Viewer &v, long code)
{
    switch (code) {
    case K_E: return time_minimum(v);
    case SHIFT | K_E: return take_back_minimum(v);
    case SHIFT | K_T: return save_minima(v);
    case K_V: return next_periodogram(v);
    default: return -1;
    }
}
