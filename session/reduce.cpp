/*
 * reduce.cpp - the sky and the divisions on the counts, with the
 * viewer's arithmetic to the last bit (session.h: division_refusal,
 * divide, reduce).
 *
 * divide(c, d, values)
 *   given:    c, the counts of every curve; d, a division; values, curve
 *             d.curve's n values (its counts, as a rule)
 *   returns:  values[i] / S(i) * M, S(i) the sum of the comparisons'
 *             counts in sample i (added in increasing curve order), M the
 *             sum of every comparison count over all samples (added
 *             sample by sample, curve by curve), divided by n and then by
 *             m, the number of comparisons: the target rescaled to the
 *             level of one average comparison star.  The quotient is
 *             taken first and the product second, as the viewer does.
 *
 * reduce(s, c)
 *   returns:  the counts, each curve of s.divisions divided, and then the
 *             sky curve (s.sky_curve, or the last) added to or taken from
 *             every other curve, sample by sample, when s.sky says so: the
 *             order in which the viewer makes its reduced values again
 *             from the counts.
 */
#include "session/session.h"

#include <string>
#include <vector>

namespace session {

namespace {

/* included[j]: curve j is a comparison of d (d checked). */
std::vector<char> comparisons(const Counts &c, const Division &d)
{
    std::vector<char> included(c.counts.size(), 0);
    for (int j : d.by)
        included[static_cast<std::size_t>(j)] = 1;
    included[static_cast<std::size_t>(d.curve)] = 0;
    return included;
}

/* The sky curve added (sign 1) to or taken (-1) from every other curve. */
void apply_sky(std::vector<std::vector<double>> &v, std::size_t sky, int sign)
{
    for (std::size_t i = 0; i < v[sky].size(); i++)
        for (std::size_t j = 0; j < v.size(); j++) {
            if (j == sky)
                continue;
            if (sign > 0)
                v[j][i] = v[j][i] + v[sky][i];
            else
                v[j][i] = v[j][i] - v[sky][i];
        }
}

} // namespace

std::string division_refusal(const Counts &c, const Division &d)
{
    const std::size_t nc = c.counts.size();
    const std::string of = "division of curve " + std::to_string(d.curve) + ": ";
    if (d.curve < 0 || static_cast<std::size_t>(d.curve) >= nc)
        return of + "no such curve (" + std::to_string(nc) + " curves)";
    for (int j : d.by)
        if (j < 0 || static_cast<std::size_t>(j) >= nc)
            return of + "no curve " + std::to_string(j) + " (" + std::to_string(nc) + " curves)";
    const std::vector<char> included = comparisons(c, d);
    bool any = false;
    for (char k : included)
        any = any || k;
    if (!any)
        return of + "no comparison curve";
    for (std::size_t i = 0; i < c.n; i++) {
        double s = 0.0;
        for (std::size_t j = 0; j < nc; j++)
            if (included[j])
                s += c.counts[j][i];
        if (s == 0.0)
            return of + "comparison curves sum to 0 in sample " + std::to_string(i);
    }
    return std::string();
}

std::string divide(const Counts &c, const Division &d, double *values)
{
    std::string refusal = division_refusal(c, d);
    if (!refusal.empty())
        return refusal;
    const std::vector<char> included = comparisons(c, d);
    int m = 0;
    for (char k : included)
        m += k;
    double total = 0.0;
    for (std::size_t i = 0; i < c.n; i++) {
        double s = 0.0;
        for (std::size_t j = 0; j < included.size(); j++)
            if (included[j]) {
                s += c.counts[j][i];
                total += c.counts[j][i];
            }
        values[i] = values[i] / s;
    }
    total /= static_cast<double>(c.n);
    total /= m;
    for (std::size_t i = 0; i < c.n; i++)
        values[i] = values[i] * total;
    return refusal;
}

Reduced reduce(const Session &s, const Counts &c)
{
    Reduced r;
    for (const double *curve : c.counts)
        r.values.emplace_back(curve, curve + c.n);
    for (const Division &d : s.divisions) {
        const std::string refusal =
            d.curve >= 0 && static_cast<std::size_t>(d.curve) < c.counts.size()
                ? divide(c, d, r.values[static_cast<std::size_t>(d.curve)].data())
                : division_refusal(c, d);
        if (!refusal.empty())
            r.notes.push_back(refusal + ": left undivided");
    }
    if (s.sky == Sky::AsRead || c.counts.empty())
        return r;
    const std::size_t nc = c.counts.size();
    if (s.sky_curve >= static_cast<int>(nc)) {
        r.notes.push_back("sky: no curve " + std::to_string(s.sky_curve) + " (" +
                          std::to_string(nc) + " curves): left as read");
        return r;
    }
    const std::size_t sky = s.sky_curve < 0 ? nc - 1 : static_cast<std::size_t>(s.sky_curve);
    apply_sky(r.values, sky, s.sky == Sky::Added ? 1 : -1);
    return r;
}

} // namespace session
