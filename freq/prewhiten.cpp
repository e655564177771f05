/*
 * prewhiten.cpp - the prewhitening loop (Breger et al. 1993, A&A 271, 482).
 *
 * analyse(s, terms, r, box, threads)
 *   Given  s        the samples (deleted ones left out), with their weights
 *          terms    frequencies found so far, with amplitudes and phases as
 *                   starting values (may be empty)
 *          r        frequency range and oversampling (see search_grid)
 *          box      noise box width, cycles per time unit (0: box_width)
 *          threads  cores for the fits (0: every core)
 *   Returns the state: the terms fitted afresh with the zero point, the
 *           search grid, the windows at its steps, the amplitude
 *           spectrum of the residuals, every S/N and false-alarm
 *           probability.
 *
 * prewhiten_step(s, cur, threads)
 *   Given  s    the samples, cur  the state so far
 *   Returns the next state: the strongest sinusoid of cur's residuals
 *           (highest_peak) added to the terms, all fitted together.
 *
 * significant(t, opt)
 *   Returns whether t.snr >= opt.snr_stop and t.fap <= opt.fap_stop.
 *
 * prewhiten(s, opt, start)
 *   Given  s      the samples, opt  range, limits, maximum count, box, cores
 *          start  the frequencies to continue from (a session's), with
 *                 amplitudes and phases as starting values; may be empty
 *   Returns the last state whose newest frequency was significant, start
 *           fitted afresh and counted in opt.max_terms but never dropped
 *           (it is the observer's choice); stop tells why the loop ended.  A step after which some amplitude
 *           is not above its own error is dropped too: two frequencies
 *           too close to be resolved then trade amplitude without bound.
 */
#include "freq/freq.h"

#include <cstdio>

namespace freq {

namespace {

/* The residual spectrum of next.fit on next.grid, and what rests on it. */
void finish(const Series &s, Result &next)
{
    Series resid = s;
    resid.y = next.fit.residuals.data();
    next.spectrum = amplitude_spectrum(resid, next.grid);
    set_snr(next.fit.terms, next.grid, next.spectrum, next.box, next.windows);
    set_fap(next.fit, next.grid);
}

std::string not_significant(const Term &t, const Options &opt)
{
    char why[128];
    if (!(t.snr >= opt.snr_stop))
        std::snprintf(why, sizeof why, "next frequency has S/N %.2f < %g", t.snr, opt.snr_stop);
    else
        std::snprintf(why, sizeof why, "next frequency has false-alarm probability %.3g > %g",
                      t.fap, opt.fap_stop);
    return why;
}

} // namespace

Result analyse(const Series &s, const std::vector<Term> &terms, const Range &r, double box,
               unsigned threads)
{
    Result res;
    const double T = time_span(s);
    res.grid = search_grid(r, s.n, T);
    res.box = box > 0.0 ? box : box_width(s, res.grid);
    res.windows = windows(s, res.grid);
    res.fit = fit_terms(s, terms, threads);
    finish(s, res);
    return res;
}

Result prewhiten_step(const Series &s, const Result &cur, unsigned threads)
{
    Series resid = s;
    resid.y = cur.fit.residuals.data();
    std::vector<Term> start = cur.fit.terms;
    start.push_back(highest_peak(resid, cur.grid, cur.spectrum, threads));

    Result next;
    next.grid = cur.grid;
    next.box = cur.box;
    next.windows = cur.windows;
    next.fit = fit_terms(s, start, threads);
    finish(s, next);
    return next;
}

bool significant(const Term &t, const Options &opt)
{
    return t.snr >= opt.snr_stop && t.fap <= opt.fap_stop;
}

Result prewhiten(const Series &s, const Options &opt, const std::vector<Term> &start)
{
    Result cur = analyse(s, start, opt.range, opt.box, opt.threads);
    for (;;) {
        if ((int)cur.fit.terms.size() >= opt.max_terms) {
            char why[64];
            std::snprintf(why, sizeof why, "maximum of %d frequencies", opt.max_terms);
            cur.stop = why;
            return cur;
        }
        Result next;
        try {
            next = prewhiten_step(s, cur, opt.threads);
        } catch (const Error &e) {
            cur.stop = std::string("next frequency not fitted: ") + e.what();
            return cur;
        }
        for (const Term &t : next.fit.terms)
            if (!(t.amp > t.sigma_amp)) {
                cur.stop = "next frequency not resolved from those found";
                return cur;
            }
        if (!significant(next.fit.terms.back(), opt)) {
            cur.stop = not_significant(next.fit.terms.back(), opt);
            return cur;
        }
        cur = std::move(next);
    }
}

} // namespace freq
