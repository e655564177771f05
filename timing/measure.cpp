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
 *           of a night counts on its long side only).  A problem instead
 *           when the method gives none, or when either counted end is not
 *           above the bottom (a slope, not a minimum), or when the depth
 *           is less than MIN_DEPTH_SIGMAS standard errors of the two
 *           means, the noise of a sample being point_scatter() (a dip
 *           of the noise, not an eclipse).
 */
#include "dip.h"

#include <algorithm>
#include <vector>

namespace timing {

namespace {

constexpr std::size_t BOTTOM_SAMPLES = 5;
constexpr double EDGE_SHARE = 0.25;
constexpr double SHORT_SIDE = 0.5;
constexpr double MIN_DEPTH_SIGMAS = 5.0;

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
double bottom(const double *t, const std::vector<double> &v, std::size_t n, double T)
{
    std::size_t lo = std::lower_bound(t, t + n, T) - t, hi = lo;
    double sum = 0.0;
    std::size_t count = 0;
    while (count < BOTTOM_SAMPLES && (lo > 0 || hi < n)) {
        const bool left = hi == n || (lo > 0 && T - t[lo - 1] < t[hi] - T);
        sum += left ? v[--lo] : v[hi++];
        count++;
    }
    return sum / count;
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
    const double reach = std::max(left, right);
    const double low = bottom(t, v, n, T);
    Level ends[2];
    if (left >= SHORT_SIDE * reach)
        ends[0] = mean_between(t, v, n, t[0], t[0] + EDGE_SHARE * left);
    if (right >= SHORT_SIDE * reach)
        ends[1] = mean_between(t, v, n, t[n - 1] - EDGE_SHARE * right, t[n - 1]);
    double sum = 0.0;
    std::size_t sides = 0, count = 0;
    for (const Level &l : ends) {
        if (!l.count)
            continue;
        sum += l.mean, sides++, count += l.count;
        if (!(l.mean > low))
            r.problem = maxima ? "not a maximum" : "not a minimum";
    }
    r.event.depth = sides ? sum / sides - low : 0.0;
    const double noise = point_scatter(v.data(), n);
    if (!r.problem && !(r.event.depth > MIN_DEPTH_SIGMAS * noise *
                                           std::sqrt(1.0 / BOTTOM_SAMPLES + 1.0 / count)))
        r.problem = "too shallow for the noise";
    return r;
}

} // namespace timing
