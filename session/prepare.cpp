/*
 * prepare.cpp - one curve's samples as the session makes them (session.h:
 * prepare).
 *
 * prepare(s, t, c, curve)
 *   given:    s, the session; t[0..c.n-1], the sample times; c, the
 *             counts of every curve; curve, the one wanted
 *   returns:  its reduced values (reduce()), its deletion marks
 *             (mark_deleted() with s.deletions[curve]) and notes on what
 *             could not be applied: refused divisions, and the deleted
 *             times no longer in the data (the first few of them)
 *   Throws Error for a curve that c does not hold.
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

Prepared prepare(const Session &s, const double *t, const Counts &c, int curve)
{
    if (curve < 0 || static_cast<std::size_t>(curve) >= c.counts.size())
        throw Error("curve " + std::to_string(curve) + ": no such curve (" +
                    std::to_string(c.counts.size()) + " curves)");
    Reduced r = reduce(s, c);
    Prepared p;
    p.y = std::move(r.values[static_cast<std::size_t>(curve)]);
    p.notes = std::move(r.notes);
    p.deleted.assign(c.n, 0);
    const auto listed = s.deletions.find(curve);
    if (listed != s.deletions.end()) {
        const std::vector<double> missing =
            mark_deleted(t, c.n, listed->second, p.deleted.data());
        if (!missing.empty())
            p.notes.push_back(missing_note(curve, missing));
    }
    return p;
}

} // namespace session
