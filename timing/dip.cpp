/*
 * dip.cpp - the rough place of a dip and the noise.
 *
 * lower_half(t, y, n, lo, hi)
 *   Given  t, y  the n samples of one window, t increasing
 *   Returns [lo, hi], the times of the lower half of the dip: the mean of
 *           SMOOTH consecutive samples (against the noise) is lowest at
 *           some run; from there out to the first runs whose mean reaches
 *           halfway from that lowest mean to the higher of the means at
 *           the window's two ends.  The times are those of the runs'
 *           middle samples.  false for fewer than SMOOTH samples.
 *
 * point_scatter(y, n)
 *   Given  the n values y
 *   Returns median |y[i+1] - y[i]| / (0.6745 sqrt 2): for white noise the
 *           standard deviation of one value (0.6745 is the median of |z|
 *           for a standard normal z; a difference has twice the
 *           variance); 0 for fewer than two values.
 */
#include "dip.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace timing {

namespace {
constexpr std::size_t SMOOTH = 5;
constexpr double MEDIAN_ABS_NORMAL = 0.6745;
}

bool lower_half(const double *t, const double *y, std::size_t n, double &lo, double &hi)
{
    if (n < SMOOTH)
        return false;
    std::vector<double> mean(n - SMOOTH + 1, 0.0);
    for (std::size_t i = 0; i < mean.size(); i++)
        for (std::size_t j = i; j < i + SMOOTH; j++)
            mean[i] += y[j] / SMOOTH;
    const std::size_t low = std::min_element(mean.begin(), mean.end()) - mean.begin();
    const double half = 0.5 * (mean[low] + std::max(mean.front(), mean.back()));
    std::size_t a = low, b = low;
    while (a > 0 && mean[a - 1] < half)
        a--;
    while (b + 1 < mean.size() && mean[b + 1] < half)
        b++;
    lo = t[a + SMOOTH / 2];
    hi = t[b + SMOOTH / 2];
    return true;
}

double point_scatter(const double *y, std::size_t n)
{
    std::vector<double> d;
    for (std::size_t i = 1; i < n; i++)
        d.push_back(std::fabs(y[i] - y[i - 1]));
    if (d.empty())
        return 0.0;
    std::nth_element(d.begin(), d.begin() + d.size() / 2, d.end());
    return d[d.size() / 2] / (MEDIAN_ABS_NORMAL * std::sqrt(2.0));
}

} // namespace timing
