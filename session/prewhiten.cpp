/*
 * prewhiten.cpp - the prewhitening continued from frequencies found
 * before (session.h: prewhiten_from).
 *
 * prewhiten_from(s, start, opt)
 *   given:    s, the samples; start, the frequencies of a session (their
 *             f, amp and phase as starting values); opt, the grid and the
 *             stop settings
 *   returns:  the state after start has been fitted afresh to s
 *             (freq::analyse) and further frequencies added one step at a
 *             time (freq::prewhiten_step) as freq::prewhiten adds them: a
 *             step whose new frequency has S/N below opt.snr_stop, or
 *             after which an amplitude is not above its error, is dropped
 *             and ends the loop; so does reaching opt.max_terms
 *             frequencies (those of start counted) or a step that cannot
 *             be fitted.  stop says which.  The start itself is kept
 *             whatever its S/N: it is the observer's choice.
 *   Throws freq::Error when start cannot be fitted to s.
 */
#include "session/session.h"

#include <cstdio>
#include <string>

namespace session {

freq::Result prewhiten_from(const freq::Series &s, const std::vector<freq::Term> &start,
                            const freq::Options &opt)
{
    if (start.empty())
        return freq::prewhiten(s, opt);
    freq::Result cur = freq::analyse(s, start, opt.range, opt.box);
    char why[64];
    for (;;) {
        if (static_cast<int>(cur.fit.terms.size()) >= opt.max_terms) {
            std::snprintf(why, sizeof why, "maximum of %d frequencies", opt.max_terms);
            cur.stop = why;
            return cur;
        }
        freq::Result next;
        try {
            next = freq::prewhiten_step(s, cur);
        } catch (const freq::Error &e) {
            cur.stop = std::string("next frequency not fitted: ") + e.what();
            return cur;
        }
        for (const freq::Term &t : next.fit.terms)
            if (!(t.amp > t.sigma_amp)) {
                cur.stop = "next frequency not resolved from those found";
                return cur;
            }
        if (!(next.fit.terms.back().snr >= opt.snr_stop)) {
            std::snprintf(why, sizeof why, "next frequency has S/N %.2f < %g",
                          next.fit.terms.back().snr, opt.snr_stop);
            cur.stop = why;
            return cur;
        }
        cur = std::move(next);
    }
}

} // namespace session
