/*
 * sessions.cpp - the viewer's records as a session (session/session.h)
 * and a session put back into them (commands.h).
 *
 * session_of(v)
 *   What the user made of the data: per curve the times of its deleted
 *   samples (flagged ones of a FITS table included); the sky channel
 *   (sky_of), whether the counts hold the sky and whether the stars hold
 *   it now; the divisions a re-read makes again (those of d.divide while
 *   d.reducing) with their levels; the prewhitening (curve, table as
 *   shown, grid); the spectra shown and what each is of, and whether
 *   re-reads follow them; the phase diagram; the view; the re-read
 *   interval.  A classic picture (no axes, no time axis) keeps the
 *   painted picture's view as it was read.
 *
 * restore_session(v, s)
 *   given:    the records of a fresh load of the data file, with its
 *             first view
 *   s put into them in the order the work was done: the deletions (by
 *   time: a time no longer in the data is noted, not applied elsewhere),
 *   the sky and the divisions (the reduced values made again from the
 *   counts, each division at its recorded level), the frequencies (their
 *   table refitted, kept as found when the data are the same), the
 *   spectra, then the display mode, the view, the phase diagram and the
 *   re-read interval.  Curves the data do not hold are noted and left
 *   out.
 */
#include "commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using session::Session;

const char *const MODE_NAMES[] = {"raw", "reduced", "transformed"};

/* The sky the stars hold as d says, as the session names it. */
session::Sky sky_state(const DATA &d)
{
    const bool held = d.sky_flag == 1;
    if (held == d.sky_in_counts)
        return session::Sky::AsRead;
    return held ? session::Sky::Added : session::Sky::Subtracted;
}

void record_reduction(const DATA &d, Session &s)
{
    for (int k = 0; k < d.nc; k++) {
        /* the marks are bytes: memchr finds them, and a key costs little */
        const Mark *marks = d.del[k].data();
        const std::size_t n = static_cast<std::size_t>(d.nr);
        const unsigned char gone = static_cast<unsigned char>(static_cast<Mark>(DELETED));
        for (const void *at = std::memchr(marks, gone, n); at != nullptr;) {
            const std::size_t i = static_cast<std::size_t>(static_cast<const Mark *>(at) - marks);
            s.deletions[k].push_back(d.t[i]);
            at = i + 1 < n ? std::memchr(marks + i + 1, gone, n - i - 1) : nullptr;
        }
    }
    s.sky = sky_state(d);
    s.sky_curve = sky_of(d);
    s.sky_in_counts = d.sky_in_counts;
    for (int k = 0; k < d.nc && d.reducing == 1; k++) {
        if (d.divide[k][k] != INCLUDED)
            continue;
        session::Division div;
        div.curve = k;
        for (int j = 0; j < d.nc; j++)
            if (j != k && d.divide[k][j] == INCLUDED)
                div.by.push_back(j);
        const double level = k < static_cast<int>(d.level.size()) ? d.level[k] : 0.0;
        div.level = std::isfinite(level) && level > 0.0 ? level : 0.0;
        s.divisions.push_back(div);
    }
}

void record_analysis(const Viewer &v, Session &s)
{
    const DATA &d = v.d;
    s.frequencies.curve = v.pw.curve;
    s.frequencies.options.range = v.pw.range;
    if (v.pw.curve >= 0)
        s.frequencies.terms = v.pw.current.fit.terms;
    s.spectra.follow = d.transforming == 1;
    for (int k = 0; k < d.nc; k++) {
        const int src = k < static_cast<int>(d.ft_source.size()) ? d.ft_source[k] : FT_OF_DATA;
        if (!shows_spectrum(d, TRANSFORMED, k) || src == FT_OF_BLS || src == FT_OF_PDM)
            continue;           /* a periodogram is searched again, not kept */
        s.spectra.curves[k] = src == FT_OF_RESIDUALS ? session::Source::Residuals
                              : src == FT_OF_WINDOW  ? session::Source::Window
                                                     : session::Source::Data;
    }
    const BC &bc = v.bc;
    if (bc.fold_f > 0.0)
        s.fold = {bc.fold_curve, bc.fold_f, bc.fold_bins};
    s.fold.bins = bc.fold_bins;
}

void record_view(const Viewer &v, Session &s)
{
    const BC &bc = v.bc;
    session::View &w = s.view;
    w.present = true;
    w.mode = MODE_NAMES[std::clamp(bc.kindofdisplay, RAW, TRANSFORMED)];
    w.select = bc.select;
    w.xoff = std::max(0, bc.xoff);
    w.xmag = bc.xmag;
    w.cursor = std::max(0, bc.cursor);
    w.mark = std::max(0, bc.mark);
    w.lines = bc.cnct != 0;
    w.follow = bc.freeze == FOLLOW;
    if (bc.repaint) {
        const DATA &d = v.d;
        const bool part = d.nr > 0 && std::isfinite(bc.tv0) && std::isfinite(bc.tspan) &&
                          bc.tspan > 0.0 &&
                          (bc.tv0 > d.t[0] || bc.tv0 + bc.tspan < d.t[d.nr - 1]);
        w.tv0 = part ? bc.tv0 : 0.0;            /* the whole run: 0, 0 */
        w.tspan = part ? bc.tspan : 0.0;
        w.axis = bc.time_x ? "time" : "sample";
        w.axes = bc.axes != 0;
        w.bands = bc.bands != 0;
        w.crosses = bc.show_bad != 0;
    } else if (v.keep != nullptr) {
        const session::View &p = v.keep->painted;
        w.tv0 = p.tv0, w.tspan = p.tspan, w.axis = p.axis, w.axes = p.axes;
        w.bands = p.bands, w.crosses = p.crosses;
    }
    for (int k = 0; k < curves(bc, v.d); k++)
        w.curves.push_back({bc.act[k] == SHOWN, bc.ymag[k], bc.yroll[k],
                            k < static_cast<int>(bc.mags.size()) && bc.mags[k] != 0});
}

} // namespace

Session session_of(const Viewer &v)
{
    Session s;
    s.data = v.file;
    record_reduction(v.d, s);
    record_analysis(v, s);
    record_view(v, s);
    s.interval = v.bc.int_time;
    return s;
}

namespace {

/* "1 deletion", "12 deletions". */
std::string count_of(long n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

/* "1+2": the curves of a list. */
std::string plus_list(const std::vector<int> &curves)
{
    std::string text;
    for (int j : curves)
        text += (text.empty() ? "" : "+") + std::to_string(j);
    return text;
}

/* The deletions of s marked; returns how many samples, the times no
 * longer in the data noted. */
long restore_deletions(Viewer &v, const Session &s, long &missing, Restored &r)
{
    DATA &d = v.d;
    long marked = 0;
    for (const auto &[curve, times] : s.deletions) {
        if (curve >= d.nc) {
            r.notes.push_back(strf("curve %d: not in the data (%d curves): %zu deletions not "
                                   "restored", curve, d.nc, times.size()));
            continue;
        }
        std::vector<unsigned char> del(static_cast<std::size_t>(d.nr), 0);
        const std::vector<double> gone =
            session::mark_deleted(d.t.data(), del.size(), times, del.data());
        for (int i = 0; i < d.nr; i++)
            if (del[i]) {
                d.del[curve][i] = DELETED;
                marked++;
            }
        missing += static_cast<long>(gone.size());
        if (!gone.empty())
            r.notes.push_back(strf("curve %d: %zu deleted time(s) no longer in the data, "
                                   "not applied (the first %.17g)", curve, gone.size(),
                                   gone.front()));
    }
    return marked;
}

/* The row of d.divide a division of s makes, or why it cannot be made. */
std::string division_row(const DATA &d, const session::Division &div, std::vector<int> &row)
{
    const auto out = [&](int j) { return j < 0 || j >= d.nc; };
    if (out(div.curve) || std::any_of(div.by.begin(), div.by.end(), out))
        return strf("division of curve %d by %s: not in the data (%d curves)", div.curve,
                    plus_list(div.by).c_str(), d.nc);
    row.assign(d.nc, EXCLUDED);
    for (int j : div.by)
        row[j] = INCLUDED;
    row[div.curve] = EXCLUDED;
    const std::string why = division_refusal(d, div.curve, row);
    row[div.curve] = INCLUDED;      /* the mark: the curve is divided */
    return why.empty() ? why : strf("division of curve %d: %s", div.curve, why.c_str());
}

/* The sky and the divisions; their part of the summary. */
std::string restore_reduction(Viewer &v, const Session &s, Restored &r)
{
    DATA &d = v.d;
    d.sky_in_counts = d.sky_in_counts || s.sky_in_counts;
    const bool held = d.sky_in_counts ? s.sky != session::Sky::Subtracted
                                      : s.sky == session::Sky::Added;
    std::string said;
    if (held != d.sky_in_counts && sky_of(d) < 0)
        r.notes.push_back("the sky " + std::string(session::SKY_NAMES[int(s.sky)]) +
                          ": no sky channel in the data, not restored");
    else if (s.sky != session::Sky::AsRead)
        said += std::string(", the sky ") + session::SKY_NAMES[int(s.sky)];
    d.sky_flag = sky_of(d) >= 0 ? (held ? 1 : 0) : (d.sky_in_counts ? 1 : 0);
    for (const session::Division &div : s.divisions) {
        std::vector<int> row;
        const std::string why = division_row(d, div, row);
        if (!why.empty()) {
            r.notes.push_back(why + ": not restored");
            continue;
        }
        d.divide[div.curve] = row;
        d.level.resize(d.nc, std::nan(""));
        d.level[div.curve] = div.level > 0.0 ? div.level : std::nan("");
        d.reducing = 1;
        said += strf(", curve %d divided by %s", div.curve, plus_list(div.by).c_str());
    }
    rebuild_reduction(d, v.log);
    return said;
}

/* The prewhitening and the spectra; the frequencies' part of the
 * summary. */
std::string restore_analysis(Viewer &v, const Session &s, Restored &r)
{
    DATA &d = v.d;
    const session::Frequencies &fr = s.frequencies;
    std::string said;
    v.pw.range = fr.options.range;
    if (fr.curve >= d.nc)
        r.notes.push_back(strf("frequencies of curve %d: not in the data (%d curves)",
                               fr.curve, d.nc));
    else if (fr.curve >= 0 && fr.terms.empty())
        prewhiten_start(v.pw, d, fr.curve, v.log);
    else if (fr.curve >= 0 && prewhiten_restore(v.pw, d, fr.curve, fr.options.range,
                                                fr.terms, v.log))
        said = ", " + count_of(static_cast<long>(fr.terms.size()), "frequency", "frequencies");
    std::vector<int> data;
    for (const auto &[curve, source] : s.spectra.curves)
        if (curve < d.nc && source == session::Source::Data) {
            data.push_back(curve);
            d.transform[curve] = HAS_SPECTRUM;
        }
    if (!data.empty())
        dft_curves(d, data, v.log);
    for (const auto &[curve, source] : s.spectra.curves)
        if (curve < d.nc && source == session::Source::Window)
            show_window(v.pw, d, curve, v.bc.kindofdisplay, v.log);
    const auto residuals = s.spectra.curves.find(v.pw.curve);
    if (v.pw.curve >= 0 && residuals != s.spectra.curves.end() &&
        residuals->second == session::Source::Residuals)
        show_residual_spectrum(v.pw, d, v.bc.kindofdisplay);
    d.transforming = s.spectra.follow ? 1 : 0;
    return said;
}

/* The view of each curve and the painted picture's choices. */
void restore_curves(Viewer &v, const session::View &w)
{
    BC &bc = v.bc;
    const int nc = curves(bc, v.d);
    bc.mags.resize(static_cast<std::size_t>(nc), 0);
    for (int k = 0; k < nc && k < static_cast<int>(w.curves.size()); k++) {
        const session::CurveView &c = w.curves[static_cast<std::size_t>(k)];
        bc.act[k] = c.shown ? SHOWN : HIDDEN;
        bc.act_old[k] = bc.act[k];
        bc.ymag[k] = std::clamp(c.ymag, 1.0 / bc.ymagmx, bc.ymagmx);
        bc.yroll[k] = c.yroll;
        bc.mags[k] = c.mags ? 1 : 0;
    }
    if (!bc.repaint)
        return;
    bc.time_x = w.axis == "time" ? 1 : 0;
    bc.axes = w.axes ? 1 : 0;
    bc.bands = w.bands ? 1 : 0;
    bc.show_bad = w.crosses ? 1 : 0;
    bc.tv0 = w.tv0;
    bc.tspan = w.tspan;
}

/* The view and the phase diagram (the display mode is set before the
 * spectra). */
void restore_view(Viewer &v, const Session &s)
{
    BC &bc = v.bc;
    const DATA &d = v.d;
    const session::View &w = s.view;
    const int last = std::max(0, d.nr - 1);
    bc.select = w.select < d.nc ? w.select : -1;
    bc.oselect = -1;
    bc.cursor = std::clamp(w.cursor, 0, last);
    bc.mark = std::clamp(w.mark, 0, last);
    bc.xoff = std::clamp(w.xoff, 0, last);
    bc.xmag = std::clamp(w.xmag, 1.0 / bc.xmagmx, bc.xmagmx);
    bc.cnct = w.lines ? 1 : 0;
    restore_curves(v, w);
    bc.freeze = w.follow ? FOLLOW : FROZEN;
    if (!w.follow)
        status(v, "Display is frozen\n");
    bc.fold_bins = s.fold.bins;
    if (bc.repaint && s.fold.curve >= 0 && s.fold.curve < d.nc && s.fold.frequency > 0.0) {
        bc.fold_f = s.fold.frequency;
        bc.fold_curve = s.fold.curve;
        status(v, fold_title(d, bc).c_str());
    }
}

} // namespace

Restored restore_session(Viewer &v, const Session &s)
{
    Restored r;
    long missing = 0;
    const long marked = restore_deletions(v, s, missing, r);
    std::string said = count_of(marked, "deletion", "deletions");
    if (missing > 0)
        said += strf(" (%ld no longer in the data)", missing);
    said += restore_reduction(v, s, r);
    if (s.view.present) {           /* the mode first: spectra show in it */
        const int mode = mode_number(s.view.mode.c_str());
        if (mode >= 0 && mode != v.bc.kindofdisplay)
            mode_select(v, mode);
    }
    said += restore_analysis(v, s, r);
    if (s.view.present)
        restore_view(v, s);
    if (s.interval > 0)
        v.bc.int_time = s.interval;
    r.summary = said;
    return r;
}
