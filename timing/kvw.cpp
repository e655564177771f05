/*
 * kvw.cpp - kwee_van_woerden(t, y, n)
 *   Given  t, y  the n samples of one window, t increasing (time unit)
 *   Returns the time of minimum and its 1-sigma error (time unit), npts
 *           the samples within the reflected span; or a problem.
 *
 * Kwee & van Woerden (1956, BAN 12, 327): the light curve, linearly
 * interpolated, is reflected about a trial time T and
 *     S(T) = sum_k (y(T + k h) - y(T - k h))^2
 * summed over the pairs k = 1, 2, ... that fall within the samples; h is
 * the median step between samples.  S is evaluated at T - h, T, T + h over
 * the same pairs, the parabola S = A x^2 + B x + C through the three values
 * (x = time - T) gives the time of minimum x0 = -B / 2A, and its error
 *     sigma^2 = (4AC - B^2) / (4 A^2 (Z - 1)),
 * Z the number of independent pairs: a quarter of the samples in the
 * reflected span, as Kwee & van Woerden take it (each interpolated value
 * leans on two samples, and each pair on two values).  T starts at the
 * trial of least S per pair within the lower half of the dip (dip.h),
 * and moves to T + x0 until x0 is within h of it.  A pair whose either
 * point falls in a gap (samples more than GAP_STEPS h apart) is left out.
 */
#include "dip.h"

#include <algorithm>
#include <vector>

namespace timing {

namespace {

constexpr std::size_t MIN_SAMPLES = 8;   /* fewer in the span: Z - 1 < 1 */
constexpr std::size_t MIN_PAIRS = 3;     /* fewer pairs tell nothing of symmetry */
constexpr double GAP_STEPS = 3.0;        /* a gap: samples this many steps apart */
constexpr double MAX_TRIALS = 400.0;     /* of the first scan */
constexpr int MAX_MOVES = 30;            /* re-centrings of the three trials */
constexpr double MAX_MOVE_SHARE = 0.1;   /* of the window: the longest move */

struct Curve {
    const double *t, *y;
    std::size_t n;
    double h;            /* median step */
};

/* y at time x, linearly interpolated; false outside the samples or in a gap. */
bool value_at(const Curve &c, double x, double &v)
{
    if (!(x >= c.t[0] && x <= c.t[c.n - 1]))
        return false;
    std::size_t j = std::upper_bound(c.t, c.t + c.n, x) - c.t;
    if (j == c.n) {
        v = c.y[c.n - 1];
        return true;
    }
    const std::size_t i = j - 1;
    const double dt = c.t[j] - c.t[i];
    if (dt > GAP_STEPS * c.h)
        return false;
    v = c.y[i] + (x - c.t[i]) / dt * (c.y[j] - c.y[i]);
    return true;
}

/* S at the trials T, T - d, T + d (trials 3; T alone: 1) over the pairs
 * k h, k = 1, 2, ..., valid at every trial. */
std::size_t sums(const Curve &c, double T, double d, int trials, double *S)
{
    const double off[3] = {0.0, -d, d};
    std::fill(S, S + trials, 0.0);
    std::size_t pairs = 0;
    const double reach = std::min(T - c.t[0], c.t[c.n - 1] - T);
    for (int k = 1; k * c.h <= reach; k++) {
        double diff[3];
        bool ok = true;
        for (int m = 0; m < trials && ok; m++) {
            double up = 0.0, down = 0.0;
            ok = value_at(c, T + off[m] + k * c.h, up) && value_at(c, T + off[m] - k * c.h, down);
            diff[m] = up - down;
        }
        if (!ok)
            continue;
        for (int m = 0; m < trials; m++)
            S[m] += diff[m] * diff[m];
        pairs++;
    }
    return pairs;
}

/* The trial time of least S per pair over the lower half of the dip, on
 * a scan of step h (or MAX_TRIALS trials); NaN without one. */
double start(const Curve &c)
{
    double lo = 0.0, hi = 0.0;
    if (!lower_half(c.t, c.y, c.n, lo, hi))
        return NAN;
    const double step = std::max(c.h, (hi - lo) / MAX_TRIALS);
    double best = INFINITY, T = NAN;
    for (double x = lo; x <= hi; x += step) {
        double S = 0.0;
        const std::size_t pairs = sums(c, x, 0.0, 1, &S);
        if (pairs >= MIN_PAIRS && S / pairs < best)
            best = S / pairs, T = x;
    }
    return T;
}

/* The parabola S = A x^2 + B x + C (x = time - T) through S at T - d, T,
 * T + d, T moved to its vertex until the vertex is within d of T; false
 * when S has no minimum there. */
struct Parabola {
    double A = 0.0, B = 0.0, C = 0.0;
};
bool settle(const Curve &c, double &T, double d, Parabola &q)
{
    const double max_move = MAX_MOVE_SHARE * (c.t[c.n - 1] - c.t[0]);
    for (int move = 0; move < MAX_MOVES && std::isfinite(T); move++) {
        double S[3];
        if (sums(c, T, d, 3, S) < MIN_PAIRS)
            return false;
        q.A = (S[1] + S[2] - 2.0 * S[0]) / (2.0 * d * d);
        q.B = (S[2] - S[1]) / (2.0 * d);
        q.C = S[0];
        if (!(q.A > 0.0))
            return false;
        const double x0 = -q.B / (2.0 * q.A);
        if (std::fabs(x0) <= d)
            return true;
        T += std::clamp(x0, -max_move, max_move);
    }
    return false;
}

double median_step(const double *t, std::size_t n)
{
    std::vector<double> d;
    for (std::size_t i = 1; i < n; i++)
        if (t[i] > t[i - 1])
            d.push_back(t[i] - t[i - 1]);
    if (d.empty())
        return 0.0;
    std::nth_element(d.begin(), d.begin() + d.size() / 2, d.end());
    return d[d.size() / 2];
}

} // namespace

Measurement kwee_van_woerden(const double *t, const double *y, std::size_t n)
{
    Measurement r;
    r.event.method = Method::kvw;
    const Curve c{t, y, n, n >= MIN_SAMPLES ? median_step(t, n) : 0.0};
    if (!(c.h > 0.0)) {
        r.problem = "too few samples";
        return r;
    }
    double T = start(c);
    Parabola q;
    if (!std::isfinite(T) || !settle(c, T, c.h, q)) {
        r.problem = "no symmetric minimum";
        return r;
    }
    const double reach = std::min(T - t[0], t[n - 1] - T);
    const std::size_t N =
        std::upper_bound(t, t + n, T + reach) - std::lower_bound(t, t + n, T - reach);
    if (N < MIN_SAMPLES) {
        r.problem = "too few samples about the minimum";
        return r;
    }
    const double Z = N / 4.0;
    r.event.time = T - q.B / (2.0 * q.A);
    r.event.sigma = std::sqrt(std::max(0.0, 4.0 * q.A * q.C - q.B * q.B) /
                              (4.0 * q.A * q.A * (Z - 1.0)));
    r.event.npts = N;
    return r;
}

} // namespace timing
