/*
 * grid.cpp - the frequency grid of a range, and the time span it rests on.
 *
 * make_grid(r, n, T)
 *   Given  r  range: fmin, fmax, oversample (0 = not given), cycles per
 *             time unit
 *          n  number of samples (deleted ones included)
 *          T  time span, t[n-1] - t[0], > 0
 *   Returns the grid.  With nothing given it is the viewer's grid: n
 *   frequencies (k+1)/(2T) formed by repeated addition of 1/(2T).
 *   Otherwise f_k = fmin + k*df, df = 1/(oversample*T), from fmin (one
 *   step when not given) up to fmax (n/(2T) when not given).  Throws Error
 *   on a negative or non-finite bound, fmax below fmin, or oversampling
 *   that is not positive.
 *
 * time_span(s)
 *   Given  s  the samples
 *   Returns t[n-1] - t[0]; throws Error unless n >= 2 and the span is a
 *   positive finite number.
 */
#include "freq/freq.h"

#include <cmath>

namespace freq {

namespace {
/* The viewer's grid steps by half a cycle over the span. */
constexpr double DEFAULT_OVERSAMPLE = 2.0;
/* Slack on the last frequency so that an fmax reached by k steps is kept
 * despite rounding. */
constexpr double LAST_STEP_SLACK = 1e-9;
}

double time_span(const Series &s)
{
    if (s.n < 2)
        throw Error("fewer than two samples");
    const double T = s.t[s.n - 1] - s.t[0];
    if (!std::isfinite(T) || !(T > 0.0))
        throw Error("the time span is not positive");
    return T;
}

spectrum::Grid make_grid(const Range &r, std::size_t n, double T)
{
    spectrum::Grid g;
    if (r.fmin == 0.0 && r.fmax == 0.0 && r.oversample == 0.0)
        return spectrum::viewer_grid(T, n);
    if (!std::isfinite(r.fmin) || !std::isfinite(r.fmax) || !std::isfinite(r.oversample) ||
        r.fmin < 0.0 || r.fmax < 0.0 || r.oversample < 0.0)
        throw Error("frequency range and oversampling must be finite and not negative");
    const double os = r.oversample > 0.0 ? r.oversample : DEFAULT_OVERSAMPLE;
    g.df = 1.0 / (os * T);
    g.f0 = r.fmin > 0.0 ? r.fmin : g.df;
    const double fmax = r.fmax > 0.0 ? r.fmax : n / (2.0 * T);
    if (fmax < g.f0)
        throw Error("the highest frequency is below the lowest");
    const double steps = std::floor((fmax - g.f0) / g.df + LAST_STEP_SLACK);
    if (!(steps < 1e9))
        throw Error("too many frequencies in the range");
    g.nf = (std::size_t)steps + 1;
    return g;
}

} // namespace freq
