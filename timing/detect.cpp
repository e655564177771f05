/*
 * detect.cpp - candidates(t, y, n, width, maxima)
 *   Given  t, y    the n samples, t increasing (time unit)
 *          width  the width of a window (time unit), > 0
 *          maxima true: look for maxima (minima of -y)
 *   Returns the times of the samples that are each the lowest of every
 *           sample within width/2 on either side, have at least MIN_SIDE
 *           samples within it on each side, and lie below the mean of the
 *           window's outer half (|t - t_i| >= width/4) by more than
 *           DETECT_SIGMAS standard errors: the mean of the samples within
 *           width/10 of t_i is compared, the noise being point_scatter().
 *
 * The lowest sample of every window is found with a queue of rising
 * values that both ends of the window move along (one pass).
 */
#include "dip.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace timing {

namespace {

constexpr std::size_t MIN_SIDE = 3;
constexpr double DETECT_SIGMAS = 5.0;
constexpr double OUTER_SHARE = 0.25;     /* of the width: the outer half */
constexpr double CENTRE_SHARE = 0.1;     /* of the width: the bottom */

/* Whether sample i, the lowest of [lo, hi), stands out as a minimum. */
bool stands_out(const double *t, const std::vector<double> &v, std::size_t lo, std::size_t hi,
                std::size_t i, double width, double sigma)
{
    std::size_t before = 0, after = 0, n_out = 0, n_in = 0;
    double out = 0.0, in = 0.0;
    for (std::size_t j = lo; j < hi; j++) {
        const double d = std::fabs(t[j] - t[i]);
        before += t[j] < t[i];
        after += t[j] > t[i];
        if (d >= OUTER_SHARE * width)
            out += v[j], n_out++;
        if (d <= CENTRE_SHARE * width)
            in += v[j], n_in++;
    }
    if (before < MIN_SIDE || after < MIN_SIDE || n_out == 0)
        return false;
    const double drop = out / n_out - in / n_in;
    return drop > DETECT_SIGMAS * sigma * std::sqrt(1.0 / n_in + 1.0 / n_out);
}

} // namespace

std::vector<double> candidates(const double *t, const double *y, std::size_t n, double width,
                               bool maxima)
{
    std::vector<double> v(y, y + n), found;
    if (maxima)
        for (double &x : v)
            x = -x;
    const double sigma = point_scatter(v.data(), n), half = 0.5 * width;
    std::deque<std::size_t> rising;     /* indices of [lo, hi), values rising */
    std::size_t lo = 0, hi = 0;
    for (std::size_t i = 0; i < n; i++) {
        for (; hi < n && t[hi] <= t[i] + half; hi++) {
            while (!rising.empty() && v[rising.back()] >= v[hi])
                rising.pop_back();
            rising.push_back(hi);
        }
        for (; t[lo] < t[i] - half; lo++)
            if (rising.front() == lo)
                rising.pop_front();
        if (rising.front() == i && stands_out(t, v, lo, hi, i, width, sigma))
            found.push_back(t[i]);
    }
    return found;
}

} // namespace timing
