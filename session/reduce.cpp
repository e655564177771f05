/*
 * reduce.cpp - the sky and the divisions on the counts, with the
 * viewer's arithmetic to the last bit (session.h: reduce).
 *
 * reduce(s, c)
 *   given:    s, the session (its sky channel, sky state and divisions);
 *             c, the counts of every curve, n samples each
 *   returns:  the reduced values of every curve and notes on what could
 *             not be applied.  As the viewer makes them again from the
 *             counts:
 *             1. a star's sky-free counts: its counts, less the sky's in
 *                the same sample when s.sky_in_counts (the sky channel
 *                itself is always its counts);
 *             2. a divided curve: value(i) / S(i) * L, S(i) the sum of its
 *                comparisons' sky-free counts in sample i (added in
 *                increasing curve order), L the division's level when
 *                recorded, else the sum of every such count over all
 *                samples (added sample by sample, curve by curve) divided
 *                by n and then by m, the number of comparisons; the
 *                quotient taken first;
 *             3. the sky: k times the reduced sky values added to each
 *                star (or -k times taken away, one at a time), k the sky
 *                the stars hold -- (1 when in the counts) + (1 added) -
 *                (1 subtracted).
 *             A star neither divided nor of another sky than its counts
 *             keeps its counts themselves.
 */
#include "session/session.h"

#include <cmath>
#include <string>
#include <vector>

namespace session {

namespace {

/* The counts and the sky as the reduction sees them. */
struct Frame {
    const Counts &c;
    int sky;                        /* NO_SKY: none */
    bool in_counts;

    double star_counts(std::size_t j, std::size_t i) const
    {
        const double x = c.counts[j][i];
        if (!in_counts || sky < 0 || static_cast<int>(j) == sky)
            return x;
        return x - c.counts[static_cast<std::size_t>(sky)][i];
    }
};

/* The comparisons of d, each once, d.curve left out; or why not. */
std::string comparisons(const Frame &f, const Division &d, std::vector<std::size_t> &by)
{
    const std::size_t nc = f.c.counts.size();
    const std::string of = "division of curve " + std::to_string(d.curve) + ": ";
    if (d.curve < 0 || static_cast<std::size_t>(d.curve) >= nc)
        return of + "no such curve (" + std::to_string(nc) + " curves)";
    std::vector<char> in(nc, 0);
    for (int j : d.by) {
        if (j < 0 || static_cast<std::size_t>(j) >= nc)
            return of + "no curve " + std::to_string(j) + " (" + std::to_string(nc) + " curves)";
        in[static_cast<std::size_t>(j)] = j != d.curve;
    }
    by.clear();
    for (std::size_t j = 0; j < nc; j++)
        if (in[j])
            by.push_back(j);
    if (by.empty())
        return of + "no comparison curve";
    return std::string();
}

double comparison_sum(const Frame &f, const std::vector<std::size_t> &by, std::size_t i)
{
    double s = 0.0;
    for (std::size_t j : by)
        s += f.star_counts(j, i);
    return s;
}

/* Curve d.curve of values divided as d says, or why not: then it is left
 * at its sky-free counts (divided[d.curve] set either way, when there is
 * such a curve). */
std::string divide(const Frame &f, const Division &d, std::vector<std::vector<double>> &all,
                   std::vector<char> &divided)
{
    std::vector<std::size_t> by;
    std::string refusal = comparisons(f, d, by);
    if (d.curve < 0 || static_cast<std::size_t>(d.curve) >= all.size())
        return refusal;
    const std::size_t k = static_cast<std::size_t>(d.curve);
    std::vector<double> &values = all[k];
    divided[k] = 1;
    for (std::size_t i = 0; i < f.c.n; i++)
        values[i] = f.star_counts(k, i);
    for (std::size_t i = 0; i < f.c.n && refusal.empty(); i++)
        if (comparison_sum(f, by, i) == 0.0)
            refusal = "division of curve " + std::to_string(d.curve) +
                      ": comparison curves sum to 0 in sample " + std::to_string(i);
    if (!refusal.empty())
        return refusal;
    double level = d.level;
    if (!(level > 0.0 && std::isfinite(level))) {
        double total = 0.0;
        for (std::size_t i = 0; i < f.c.n; i++)
            for (std::size_t j : by)
                total += f.star_counts(j, i);
        level = total / static_cast<double>(f.c.n);
        level /= static_cast<double>(by.size());
    }
    for (std::size_t i = 0; i < f.c.n; i++)
        values[i] = values[i] / comparison_sum(f, by, i) * level;
    return refusal;
}

/* The sky the stars hold as s says, in units of the sky channel. */
int sky_held(const Session &s)
{
    return (s.sky_in_counts ? 1 : 0) + (s.sky == Sky::Added ? 1 : 0) -
           (s.sky == Sky::Subtracted ? 1 : 0);
}

/* The sky values added to a star k times (taken -k times), one at a
 * time. */
void apply_sky(std::vector<double> &star, const std::vector<double> &sky, int k)
{
    for (std::size_t i = 0; i < star.size(); i++)
        for (int m = 0; m < (k < 0 ? -k : k); m++) {
            if (k > 0)
                star[i] = star[i] + sky[i];
            else
                star[i] = star[i] - sky[i];
        }
}

} // namespace

Reduced reduce(const Session &s, const Counts &c)
{
    const std::size_t nc = c.counts.size();
    Reduced r;
    const int held = sky_held(s), as_counts = s.sky_in_counts ? 1 : 0;
    int sky = s.sky_curve;
    if (sky >= static_cast<int>(nc))
        r.notes.push_back("sky: no curve " + std::to_string(sky) + " (" + std::to_string(nc) +
                          " curves): the stars left as read");
    else if (sky < 0 && held != as_counts)
        r.notes.push_back("sky: no sky channel: the stars left as read");
    if (sky >= static_cast<int>(nc))
        sky = NO_SKY;
    const Frame f{c, sky, s.sky_in_counts};
    const bool sky_changes = sky >= 0 && held != as_counts;
    for (std::size_t j = 0; j < nc; j++) {
        r.values.emplace_back(c.counts[j], c.counts[j] + c.n);
        if (sky_changes && static_cast<int>(j) != sky)
            for (std::size_t i = 0; i < c.n; i++)
                r.values[j][i] = f.star_counts(j, i);
    }
    std::vector<char> divided(nc, 0);     /* refused ones too: sky-free */
    for (const Division &d : s.divisions) {
        const std::string refusal = divide(f, d, r.values, divided);
        if (!refusal.empty())
            r.notes.push_back(refusal + ": left undivided");
    }
    for (std::size_t j = 0; sky >= 0 && j < nc; j++)
        if (static_cast<int>(j) != sky && (divided[j] || sky_changes))
            apply_sky(r.values[j], r.values[static_cast<std::size_t>(sky)], held);
    return r;
}

} // namespace session
