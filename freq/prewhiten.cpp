/*
 * prewhiten.cpp - the prewhitening loop (Breger et al. 1993, A&A 271, 482).
 *
 * analyse(s, terms, r, box)
 *   Given  s      the samples (deleted ones left out)
 *          terms  frequencies found so far, with amplitudes and phases as
 *                 starting values (may be empty)
 *          r      frequency range and oversampling (see make_grid)
 *          box    noise box width, cycles per time unit (0: box_width)
 *   Returns the state: the terms fitted afresh with the zero point, the
 *           grid, the amplitude spectrum of the residuals and every S/N.
 *
 * prewhiten_step(s, cur)
 *   Given  s    the samples, cur  the state so far
 *   Returns the next state: the highest peak of cur's residual spectrum,
 *           refined, started with the amplitude and phase of a linear fit
 *           to the residuals, then every term fitted together.
 *
 * prewhiten(s, opt)
 *   Given  s  the samples, opt  range, S/N limit, maximum count, box
 *   Returns the last state whose newest frequency reached opt.snr_stop;
 *           stop tells why the loop ended.  A step after which some
 *           amplitude is not above its own error is dropped too: two
 *           frequencies too close to be resolved then trade amplitude
 *           without bound.
 */
#include "freq/freq.h"

#include <cstdio>

namespace freq {

Result analyse(const Series &s, const std::vector<Term> &terms, const Range &r, double box)
{
    Result res;
    const double T = time_span(s);
    res.grid = make_grid(r, s.n, T);
    res.box = box > 0.0 ? box : box_width(s, res.grid);
    res.fit = fit_terms(s, terms);
    Series resid = s;
    resid.y = res.fit.residuals.data();
    res.spectrum = amplitude_spectrum(resid, res.grid);
    set_snr(res.fit.terms, res.grid, res.spectrum, res.box);
    return res;
}

Result prewhiten_step(const Series &s, const Result &cur)
{
    Series resid = s;
    resid.y = cur.fit.residuals.data();
    const double f = highest_peak(resid, cur.grid, cur.spectrum);

    std::vector<Term> start = cur.fit.terms;
    start.push_back(linear_term(resid, f));

    Result next;
    next.grid = cur.grid;
    next.box = cur.box;
    next.fit = fit_terms(s, start);
    resid.y = next.fit.residuals.data();
    next.spectrum = amplitude_spectrum(resid, next.grid);
    set_snr(next.fit.terms, next.grid, next.spectrum, next.box);
    return next;
}

Result prewhiten(const Series &s, const Options &opt)
{
    Result cur = analyse(s, {}, opt.range, opt.box);
    for (;;) {
        if ((int)cur.fit.terms.size() >= opt.max_terms) {
            char why[64];
            std::snprintf(why, sizeof why, "maximum of %d frequencies", opt.max_terms);
            cur.stop = why;
            return cur;
        }
        Result next;
        try {
            next = prewhiten_step(s, cur);
        } catch (const Error &e) {
            cur.stop = std::string("next frequency not fitted: ") + e.what();
            return cur;
        }
        for (const Term &t : next.fit.terms)
            if (!(t.amp > t.sigma_amp)) {
                cur.stop = "next frequency not resolved from those found";
                return cur;
            }
        if (!(next.fit.terms.back().snr >= opt.snr_stop)) {
            char why[64];
            std::snprintf(why, sizeof why, "next frequency has S/N %.2f < %g",
                          next.fit.terms.back().snr, opt.snr_stop);
            cur.stop = why;
            return cur;
        }
        cur = std::move(next);
    }
}

} // namespace freq
