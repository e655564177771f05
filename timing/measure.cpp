/*
 * measure.cpp - measure(t, y, n, method, maxima)
 *   Given  t, y    the n samples of one window, t increasing (time unit)
 *          method kvw or poly
 *          maxima true: the time of maximum, as the minimum of -y
 *   Returns the time, its error and npts from the method, and the depth
 *           (values' unit; for maxima the height): the mean level of the
 *           window's far ends less the mean of the BOTTOM_SAMPLES samples
 *           nearest the time.  A far end is the outer EDGE_SHARE of one
 *           side's reach from the time, counted when that side reaches at
 *           least half as far as the other (a window cut short by the end
 *           of a night counts on its long side only).
 *
 *           A problem instead when the method gives none, or when the
 *           minimum is not bracketed: on either side, within the span the
 *           data cover on both sides of the time, the outer EDGE_SHARE of
 *           the samples must lie above those BOTTOM_SAMPLES by more than
 *           RISE_SIGMAS standard errors of the two means, the noise of a
 *           sample being point_scatter().  So a slope, the noise, or an
 *           eclipse seen on one side only give no time.
 */
#include "dip.h"

#include <algorithm>
#include <vector>

namespace timing {

namespace {

constexpr std::size_t BOTTOM_SAMPLES = 5;
constexpr double EDGE_SHARE = 0.25;
constexpr double SHORT_SIDE = 0.5;
constexpr double RISE_SIGMAS = 5.0;

struct Level {
    double mean = NAN;
    std::size_t count = 0;
};

/* Mean of v over the samples whose time is within [a, b]. */
Level mean_between(const double *t, const std::vector<double> &v, std::size_t n, double a,
                   double b)
{
    Level l;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; i++)
        if (t[i] >= a && t[i] <= b)
            sum += v[i], l.count++;
    if (l.count)
        l.mean = sum / l.count;
    return l;
}

/* Mean of v over the BOTTOM_SAMPLES samples nearest T. */
Level bottom(const double *t, const std::vector<double> &v, std::size_t n, double T)
{
    std::size_t lo = std::lower_bound(t, t + n, T) - t, hi = lo;
    double sum = 0.0;
    std::size_t count = 0;
    while (count < BOTTOM_SAMPLES && (lo > 0 || hi < n)) {
        const bool left = hi == n || (lo > 0 && T - t[lo - 1] < t[hi] - T);
        sum += left ? v[--lo] : v[hi++];
        count++;
    }
    return {sum / count, count};
}

/* Whether level stands above low by more than RISE_SIGMAS standard errors. */
bool rises(const Level &level, const Level &low, double noise)
{
    return level.count > 0 &&
           level.mean - low.mean >
               RISE_SIGMAS * noise * std::sqrt(1.0 / level.count + 1.0 / low.count);
}

} // namespace

const char *method_name(Method m)
{
    return m == Method::poly ? "poly" : "kvw";
}

Measurement measure(const double *t, const double *y, std::size_t n, Method method,
                    bool maxima)
{
    std::vector<double> v(y, y + n), local(n);
    if (maxima)
        for (double &x : v)
            x = -x;
    /* The methods see times from the window's start, whose digits go to
     * the fraction of a Julian Date. */
    const double origin = n ? t[0] : 0.0;
    for (std::size_t i = 0; i < n; i++)
        local[i] = t[i] - origin;
    Measurement r = method == Method::poly ? symmetric_polynomial(local.data(), v.data(), n)
                                           : kwee_van_woerden(local.data(), v.data(), n);
    if (r.problem)
        return r;
    r.event.time += origin;
    const double T = r.event.time;
    const double left = T - t[0], right = t[n - 1] - T;
    const Level low = bottom(t, v, n, T);
    const double noise = point_scatter(v.data(), n);

    const double span = std::min(left, right);
    if (!rises(mean_between(t, v, n, T - span, T - (1.0 - EDGE_SHARE) * span), low, noise) ||
        !rises(mean_between(t, v, n, T + (1.0 - EDGE_SHARE) * span, T + span), low, noise)) {
        r.problem = maxima ? "no maximum with both sides in the data"
                           : "no minimum with both sides in the data";
        return r;
    }

    const double reach = std::max(left, right);
    double sum = 0.0;
    int sides = 0;
    if (left >= SHORT_SIDE * reach)
        sum += mean_between(t, v, n, t[0], t[0] + EDGE_SHARE * left).mean, sides++;
    if (right >= SHORT_SIDE * reach)
        sum += mean_between(t, v, n, t[n - 1] - EDGE_SHARE * right, t[n - 1]).mean, sides++;
    r.event.depth = sum / sides - low.mean;
    return r;
}

} // namespace timing
