/*
 * apply.cpp - the session applied to the samples of every curve
 * (session.h: apply).
 *
 * apply(s, t, c)
 *   given:    s, the session; t[0..c.n-1], the sample times; c, the
 *             counts of every curve
 *   returns:  the reduced values of each curve (reduce()), its deletion
 *             marks (mark_deleted() with s.deletions of that curve) and
 *             notes on what could not be applied: refused divisions, the
 *             deleted times no longer in the data (the first few named),
 *             deletions of curves the data do not hold
 */
#include "session/session.h"

#include <cstdio>
#include <string>

namespace session {

namespace {

constexpr std::size_t TIMES_SAID = 5;   /* missing times named in a note */

std::string missing_note(int curve, const std::vector<double> &missing)
{
    std::string note = "curve " + std::to_string(curve) + ": " +
                       std::to_string(missing.size()) +
                       " deleted time(s) no longer in the data, not applied:";
    char buf[32];
    for (std::size_t k = 0; k < missing.size() && k < TIMES_SAID; k++) {
        std::snprintf(buf, sizeof buf, " %.17g", missing[k]);
        note += buf;
    }
    if (missing.size() > TIMES_SAID)
        note += " ...";
    return note;
}

} // namespace

Applied apply(const Session &s, const double *t, const Counts &c)
{
    Reduced r = reduce(s, c);
    Applied a;
    a.values = std::move(r.values);
    a.notes = std::move(r.notes);
    a.deleted.assign(c.counts.size(), std::vector<unsigned char>(c.n, 0));
    for (const auto &[curve, times] : s.deletions) {
        if (static_cast<std::size_t>(curve) >= c.counts.size()) {
            a.notes.push_back("curve " + std::to_string(curve) + ": not in the data (" +
                              std::to_string(c.counts.size()) + " curves): " +
                              std::to_string(times.size()) + " deletion(s) not applied");
            continue;
        }
        const std::vector<double> missing =
            mark_deleted(t, c.n, times, a.deleted[static_cast<std::size_t>(curve)].data());
        if (!missing.empty())
            a.notes.push_back(missing_note(curve, missing));
    }
    return a;
}

} // namespace session
