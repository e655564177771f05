/*
 * deletions.cpp - deletions by sample time (session.h: mark_deleted,
 * deleted_times).
 *
 * mark_deleted(t, n, times, deleted)
 *   given:    t[0..n-1], the sample times (any order); times, the deleted
 *             times of the session (any order, a time listed k times
 *             standing for k samples of that time)
 *   returns:  deleted[i] set to 1 for each sample whose time equals a
 *             listed one exactly (==), the first k samples in sample order
 *             for a time listed k times; the times left over (NaN first,
 *             as it matches nothing, then increasing)
 *   Matching by the double itself, not by index, keeps each deletion on
 *   its sample when lines are added, removed or commented out.  n log m
 *   for m listed times.
 *
 * deleted_times(t, n, deleted)
 *   returns:  t[i] for every i with deleted[i] != 0, in sample order
 */
#include "session/session.h"

#include <algorithm>
#include <vector>

namespace session {

std::vector<double> mark_deleted(const double *t, std::size_t n,
                                 const std::vector<double> &times, unsigned char *deleted)
{
    /* each distinct time with the samples it may still take */
    std::vector<double> sorted, missing;
    for (double x : times)
        (x == x ? sorted : missing).push_back(x);   /* a NaN matches nothing */
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> value;
    std::vector<std::size_t> left;
    for (double x : sorted) {
        if (!value.empty() && value.back() == x)
            left.back()++;
        else {
            value.push_back(x);
            left.push_back(1);
        }
    }
    for (std::size_t i = 0; i < n && !value.empty(); i++) {
        const auto at = std::lower_bound(value.begin(), value.end(), t[i]);
        if (at == value.end() || *at != t[i])
            continue;
        std::size_t &k = left[static_cast<std::size_t>(at - value.begin())];
        if (k > 0) {
            k--;
            deleted[i] = 1;
        }
    }
    for (std::size_t j = 0; j < value.size(); j++)
        missing.insert(missing.end(), left[j], value[j]);
    return missing;
}

std::vector<double> deleted_times(const double *t, std::size_t n, const unsigned char *deleted)
{
    std::vector<double> times;
    for (std::size_t i = 0; i < n; i++)
        if (deleted[i])
            times.push_back(t[i]);
    return times;
}

} // namespace session
