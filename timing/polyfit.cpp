/*
 * polyfit.cpp - symmetric_polynomial(t, y, n)
 *   Given  t, y  the n samples of one window, t increasing (time unit,
 *                counted from near the window: the search's bracket is
 *                narrowed far below a day's digits)
 *   Returns the time of minimum T and its 1-sigma error (time unit), npts
 *           the samples fitted; or a problem.
 *
 * The samples fitted are those of the lower half of the dip (dip.h; MIN_
 * SAMPLES at least, by widening it): a symmetric polynomial describes the
 * bottom of an eclipse, not its walls and the light outside.  The model
 * y = c0 + c1 u + c2 u^2 + c3 u^3 with u = ((t - T) / w)^2, w half the span
 * of those samples, is symmetric about T.  For a given T the c's follow by
 * linear least squares; T is the one of least residual sum of squares,
 * found on a scan of SCAN_TRIALS times over the part of the span with a
 * tenth of the samples (MIN_SIDE at least) on either side and refined by
 * golden-section search; a best trial at an end of the scan means the
 * minimum is not within it.  The error is the standard deviation of T
 * over BOOTSTRAP_DRAWS fits to resamplings of the samples with
 * replacement (Efron & Tibshirani 1993, An Introduction to the Bootstrap,
 * ch. 9), each draw's T found by successive parabolas from T (within
 * BOOTSTRAP_REACH scan steps of it), drawn from a fixed seed so that the
 * same window always gives the same error.
 */
#include "dip.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace timing {

namespace {

constexpr int TERMS = 4;                 /* c0..c3: up to (t - T)^6 */
constexpr std::size_t MIN_SAMPLES = 8;
constexpr std::size_t MIN_SIDE = 3;      /* samples each side of a trial T */
constexpr double SIDE_SHARE = 0.1;       /* and this share of them at least */
constexpr int SCAN_TRIALS = 41;
constexpr double GOLDEN = 0.6180339887498949;
constexpr int GOLDEN_STEPS = 45;         /* shrink the bracket 0.618^45 ~ 4e-10 */
constexpr int BOOTSTRAP_DRAWS = 200;
constexpr double BOOTSTRAP_REACH = 2.0;  /* scan steps about T a draw may move */
constexpr int PARABOLA_STEPS = 4;        /* of a draw's search */
constexpr std::uint64_t SEED = 20250125;
constexpr double WIDEN_STEPS = 20.0;

using Matrix = Eigen::Matrix<double, TERMS, TERMS>;
using Vector = Eigen::Matrix<double, TERMS, 1>;

/* Residual sum of squares of the best symmetric model centred at T.  The
 * normal equations need only the sums of u^k, k = 0 .. 2 (TERMS - 1), and
 * of y u^k, k < TERMS: one plain pass, then a TERMS x TERMS solve. */
double rss(const std::vector<double> &t, const std::vector<double> &y, double T, double w)
{
    double su[2 * TERMS - 1] = {}, syu[TERMS] = {};
    for (std::size_t i = 0; i < t.size(); i++) {
        const double x = (t[i] - T) / w, u = x * x;
        double p = 1.0;
        for (int k = 0; k < 2 * TERMS - 1; k++, p *= u) {
            su[k] += p;
            if (k < TERMS)
                syu[k] += y[i] * p;
        }
    }
    Matrix M;
    Vector b;
    for (int j = 0; j < TERMS; j++) {
        b[j] = syu[j];
        for (int k = 0; k < TERMS; k++)
            M(j, k) = su[j + k];
    }
    const Vector c = M.ldlt().solve(b);
    double sum = 0.0;
    for (std::size_t i = 0; i < t.size(); i++) {
        const double x = (t[i] - T) / w, u = x * x;
        const double model = c[0] + u * (c[1] + u * (c[2] + u * c[3]));
        sum += (y[i] - model) * (y[i] - model);
    }
    return sum;
}

/* The T of least rss within [a, b] by golden-section search. */
double refine(const std::vector<double> &t, const std::vector<double> &y, double w, double a,
              double b)
{
    double x1 = b - GOLDEN * (b - a), x2 = a + GOLDEN * (b - a);
    double f1 = rss(t, y, x1, w), f2 = rss(t, y, x2, w);
    for (int k = 0; k < GOLDEN_STEPS; k++) {
        if (f1 < f2) {
            b = x2, x2 = x1, f2 = f1;
            x1 = b - GOLDEN * (b - a), f1 = rss(t, y, x1, w);
        } else {
            a = x1, x1 = x2, f1 = f2;
            x2 = a + GOLDEN * (b - a), f2 = rss(t, y, x2, w);
        }
    }
    return 0.5 * (a + b);
}

/* The T of least rss on a scan of the times with enough samples on
 * either side, refined between the best trial's neighbours; NaN when the
 * best trial is at an end of the scan (the minimum lies beyond).  step is
 * set to the scan's step. */
double best_time(const std::vector<double> &t, const std::vector<double> &y, double w,
                 double &step)
{
    const std::size_t n = t.size();
    const std::size_t side = std::max(MIN_SIDE, (std::size_t)std::ceil(SIDE_SHARE * n));
    const double lo = t[side - 1], hi = t[n - side];
    step = (hi - lo) / (SCAN_TRIALS - 1);
    if (!(hi > lo))
        return NAN;
    int best = 0;
    double least = INFINITY;
    for (int k = 0; k < SCAN_TRIALS; k++) {
        const double r = rss(t, y, lo + k * step, w);
        if (r < least)
            least = r, best = k;
    }
    if (best == 0 || best == SCAN_TRIALS - 1)
        return NAN;
    return refine(t, y, w, lo + (best - 1) * step, lo + (best + 1) * step);
}

/* The samples of [lo, hi], widened about its middle in steps of a
 * twentieth of the window until MIN_SAMPLES are in (or all are). */
void bottom_samples(const double *t, const double *y, std::size_t n, double lo, double hi,
                    std::vector<double> &bt, std::vector<double> &by)
{
    const double widen = (t[n - 1] - t[0]) / WIDEN_STEPS;
    std::size_t a = 0, b = 0;
    for (;;) {
        a = std::lower_bound(t, t + n, lo) - t;
        b = std::upper_bound(t, t + n, hi) - t;
        if (b - a >= MIN_SAMPLES || (a == 0 && b == n))
            break;
        lo -= widen, hi += widen;
    }
    bt.assign(t + a, t + b);
    by.assign(y + a, y + b);
}

/* The T of least rss near T0 by successive parabolas through rss at
 * T - d, T, T + d, d from half a scan step shrinking fourfold each time
 * (rss is nearly a parabola there), each move held within 2 d; a bracket
 * search about T0 when rss curves the wrong way. */
double vertex(const std::vector<double> &t, const std::vector<double> &y, double w, double T0,
              double step)
{
    double T = T0, d = 0.5 * step;
    for (int k = 0; k < PARABOLA_STEPS; k++, d *= 0.25) {
        const double lo = rss(t, y, T - d, w), mid = rss(t, y, T, w), hi = rss(t, y, T + d, w);
        const double curve = lo + hi - 2.0 * mid;
        if (!(curve > 0.0))
            return refine(t, y, w, T0 - BOOTSTRAP_REACH * step, T0 + BOOTSTRAP_REACH * step);
        T += std::clamp(0.5 * d * (lo - hi) / curve, -2.0 * d, 2.0 * d);
    }
    return T;
}

/* The spread of T over fits to resamplings of the samples. */
double bootstrap(const std::vector<double> &t, const std::vector<double> &y, double w,
                 double T, double step)
{
    const std::size_t n = t.size();
    std::mt19937_64 rng(SEED);
    std::vector<std::size_t> pick(n);
    std::vector<double> bt(n), by(n);
    double sum = 0.0, sum2 = 0.0;
    for (int d = 0; d < BOOTSTRAP_DRAWS; d++) {
        for (std::size_t &i : pick)
            i = rng() % n;
        std::sort(pick.begin(), pick.end());
        for (std::size_t i = 0; i < n; i++)
            bt[i] = t[pick[i]], by[i] = y[pick[i]];
        const double Td = vertex(bt, by, w, T, step);
        sum += Td - T;
        sum2 += (Td - T) * (Td - T);
    }
    const double mean = sum / BOOTSTRAP_DRAWS;
    return std::sqrt(std::max(0.0, (sum2 - BOOTSTRAP_DRAWS * mean * mean) /
                                       (BOOTSTRAP_DRAWS - 1)));
}

} // namespace

Measurement symmetric_polynomial(const double *t, const double *y, std::size_t n)
{
    Measurement r;
    r.event.method = Method::poly;
    double lo = 0.0, hi = 0.0;
    if (n < MIN_SAMPLES || !lower_half(t, y, n, lo, hi)) {
        r.problem = "too few samples";
        return r;
    }
    std::vector<double> bt, by;
    bottom_samples(t, y, n, lo, hi, bt, by);
    const double w = 0.5 * (bt.back() - bt.front());
    double step = 0.0;
    const double T = bt.size() >= MIN_SAMPLES && w > 0.0 ? best_time(bt, by, w, step) : NAN;
    if (!std::isfinite(T)) {
        r.problem = "no symmetric minimum";
        return r;
    }
    r.event.time = T;
    r.event.sigma = bootstrap(bt, by, w, T, step);
    r.event.npts = bt.size();
    return r;
}

} // namespace timing
