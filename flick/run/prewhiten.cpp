/*
 * prewhiten.cpp - the prewhitening steps of the viewer (prewhiten.h).
 */
#include "prewhiten.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Residual amplitudes are divided by the fit's zero point and scaled by this, giving parts per
// million; for example, an amplitude of 0.002 on a zero point of 1000 shows as 0.002 / 1000 * 1e6
// = 2.
constexpr double PPM = 1000000.0;

/* The curve's samples as the library takes them; del outlives the result. */
freq::Series series_of(const DATA &d, int curve, std::vector<unsigned char> &del)
{
    // The mask is 1 for every sample whose mark is anything but PRESENT, and 0 otherwise; the
    // returned Series points into this mask and into d, so both must outlive it.
    del.assign(d.nr, 0);
    for (int i = 0; i < d.nr; i++)
        del[i] = d.del[curve][i] != PRESENT;
    return freq::Series{d.t.data(), d.r_red[curve].data(), (std::size_t)d.nr, del.data()};
}

/* The grid the viewer shows: the chosen grid when it has one point per
 * sample, else as many points over its range. */
spectrum::Grid display_grid(const DATA &d, const spectrum::Grid &g)
{
    if (g.nf == (std::size_t)d.nr)
        return g;
    spectrum::Grid s;
    s.f0 = g.f0;
    // The display grid keeps the same first and last frequency with nr points; for example, 1001
    // points spaced 0.01 apart shown over 501 samples gives a spacing of 1000 * 0.01 / 500 = 0.02.
    // A single sample keeps the spacing, so there is no division by zero.
    s.df = d.nr > 1 ? (g.nf - 1) * g.df / (d.nr - 1) : g.df;
    s.nf = d.nr;
    return s;
}

/* The analysis redone on the current data from the given terms. */
bool reanalyse(Prewhitening &pw, const DATA &d, const std::vector<freq::Term> &terms, Log &log)
{
    std::vector<unsigned char> del;
    const freq::Series s = series_of(d, pw.curve, del);
    try {
        // pw.current is assigned only when analyse returns; on a refusal it keeps the previous
        // analysis.
        pw.current = freq::analyse(s, terms, pw.range);
    } catch (const freq::Error &e) {
        log.say(strf("Frequency analysis of curve %d refused: %s\n", pw.curve, e.what()));
        return false;
    }
    return true;
}

} // namespace

bool prewhiten_start(Prewhitening &pw, const DATA &d, int c, Log &log)
{
    pw.curve = c;
    // History holds the term list after each step, and entry 0 is the empty list, so undo can
    // return to the start but not past it.
    pw.history.assign(1, {});
    if (!reanalyse(pw, d, {}, log)) {
        // A curve of -1 marks that no prewhitening is running, which undo, range and refit all
        // test.
        pw.curve = -1;
        return false;
    }
    return true;
}

bool prewhiten_next(Prewhitening &pw, const DATA &d, Log &log)
{
    std::vector<unsigned char> del;
    const freq::Series s = series_of(d, pw.curve, del);
    try {
        // The step builds on pw.current, and a throw leaves both pw.current and history unchanged.
        pw.current = freq::prewhiten_step(s, pw.current);
    } catch (const freq::Error &e) {
        log.say(strf("Next frequency not found: %s\n", e.what()));
        return false;
    }
    // After this push, history.size() - 1 equals the number of steps taken.
    pw.history.push_back(pw.current.fit.terms);
    return true;
}

bool prewhiten_undo(Prewhitening &pw, const DATA &d, Log &log)
{
    // With a single entry only the start is left, so there is nothing to undo.
    if (pw.curve < 0 || pw.history.size() < 2)
        return false;
    pw.history.pop_back();
    return reanalyse(pw, d, pw.history.back(), log);
}

bool prewhiten_range(Prewhitening &pw, const DATA &d, const freq::Range &range, Log &log)
{
    // The old range is put back if the refit is refused, so pw.range always matches pw.current;
    // with no curve, the range is only stored for the next start.
    const freq::Range old = pw.range;
    pw.range = range;
    if (pw.curve >= 0 && !reanalyse(pw, d, pw.history.back(), log)) {
        pw.range = old;
        return false;
    }
    return true;
}

namespace {

/* Whether b gives every term of a again within RESTORE_TOL of its errors. */
bool same_terms(const std::vector<freq::Term> &a, const std::vector<freq::Term> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); k++) {
        // remainder wraps the phase difference into [-0.5, 0.5] cycles, so phases 0.95 and 0.05
        // differ by 0.1, not 0.9.
        const double dphase = std::remainder(a[k].phase - b[k].phase, 1.0);
        // The test is written negated, so a NaN difference or error fails it; an error of 0 passes
        // only an exact match.
        if (!(std::fabs(a[k].f - b[k].f) <= RESTORE_TOL * b[k].sigma_f &&
              std::fabs(a[k].amp - b[k].amp) <= RESTORE_TOL * b[k].sigma_amp &&
              std::fabs(dphase) <= RESTORE_TOL * b[k].sigma_phase))
            return false;
    }
    return true;
}

} // namespace

bool prewhiten_restore(Prewhitening &pw, const DATA &d, int c, const freq::Range &range,
                       const std::vector<freq::Term> &terms, Log &log)
{
    Prewhitening next;
    next.curve = c;
    next.range = range;
    // For three terms, history becomes {}, {t1}, {t1,t2}, {t1,t2,t3}, so the terms can be undone
    // one at a time.
    for (std::size_t k = 0; k <= terms.size(); k++)
        next.history.emplace_back(terms.begin(), terms.begin() + static_cast<long>(k));
    if (!reanalyse(next, d, terms, log))
        return false;
    if (same_terms(terms, next.current.fit.terms))
        next.current.fit.terms = terms;     /* the table as it was found */
    // The last history entry is set to the terms that pw.current now holds, so later undos and
    // refits start from them.
    next.history.back() = next.current.fit.terms;
    // pw is replaced only after success, so a refusal leaves the running prewhitening untouched.
    pw = std::move(next);
    return true;
}

std::string table_text(const Prewhitening &pw)
{
    const freq::Fit &fit = pw.current.fit;
    std::string s = strf("Frequencies of curve %d (%zu samples used, zero point %.10g, "
                           "residual rms %.6g):\n",
                           pw.curve, fit.used, fit.zero, fit.rms);
    s += table_file(pw);
    const freq::Options limits;     /* freqfit's defaults */
    // Only the last term is tested, against freq::Options defaults rather than pw.range.
    if (!fit.terms.empty() && !freq::significant(fit.terms.back(), limits)) {
        const freq::Term &last = fit.terms.back();
        s += strf("The last frequency is not significant: S/N %.2f, false-alarm probability "
                  "%.3g (needed: S/N >= %g and FAP <= %g; z undoes it)\n",
                  last.snr, last.fap, limits.snr_stop, limits.fap_stop);
    }
    return s;
}

std::string table_file(const Prewhitening &pw)
{
    return stream_text([&](std::FILE *f) { freq::write_table(f, pw.current.fit); });
}

void show_residual_spectrum(const Prewhitening &pw, DATA &d, int mode)
{
    std::vector<unsigned char> del;
    freq::Series s = series_of(d, pw.curve, del);
    const spectrum::Grid g = display_grid(d, pw.current.grid);
    s.y = pw.current.fit.residuals.data();
    // The stored spectrum is reused when its point count already matches the display grid;
    // otherwise the amplitude spectrum of the residuals in s.y is computed on g.
    std::vector<double> amp = g.nf == pw.current.grid.nf ? pw.current.spectrum
                                                         : freq::amplitude_spectrum(s, g);
    const double mean = pw.current.fit.zero;
    for (double &a : amp)
        a = mean != 0.0 ? a / mean * PPM : a;
    show_spectrum(d, pw.curve, mode, spectrum::frequencies(g), amp);
    note_spectrum_source(d, pw.curve, FT_OF_RESIDUALS, &pw.current.fit.residuals, mean);
}

bool show_window(const Prewhitening &pw, DATA &d, int c, int mode, Log &log)
{
    std::vector<unsigned char> del;
    const freq::Series s = series_of(d, c, del);
    try {
        // The grid comes from pw.range even when c is not pw.curve, and a freq::Error thrown while
        // making it is caught below.
        const spectrum::Grid g =
            display_grid(d, freq::make_grid(pw.range, s.n, freq::time_span(s)));
        std::vector<double> w = freq::spectral_window(s, g);
        for (double &v : w)
            v *= PPM;       /* 1 at zero frequency: a million */
        show_spectrum(d, c, mode, spectrum::frequencies(g), w);
        note_spectrum_source(d, c, FT_OF_WINDOW, nullptr, 0.0);
    } catch (const freq::Error &e) {
        log.say(strf("Spectral window of curve %d refused: %s\n", c, e.what()));
        return false;
    }
    log.say(strf("Spectral window of curve %d\n", c));
    return true;
}

void freq_refit(Prewhitening &pw, DATA &d, int mode, Log &log)
{
    // This also skips a curve index beyond d.nc, which can happen once the data hold fewer curves.
    if (pw.curve < 0 || pw.curve >= d.nc || pw.history.empty())
        return;
    if (!reanalyse(pw, d, pw.history.back(), log))
        return;
    pw.history.back() = pw.current.fit.terms;
    log.say(strf("Refitted on %d samples\n", d.nr));
    log.say(table_text(pw));
    show_residual_spectrum(pw, d, mode);
}
