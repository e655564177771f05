/*
 * grid.cpp - the frequency grids of a range, and the time span they rest on.
 *
 * make_grid(r, n, T)
 *   Given  r  range: fmin, fmax, oversample (0 = not given), cycles per
 *             time unit
 *          n  number of samples (deleted ones included)
 *          T  time span, t[n-1] - t[0], > 0
 *   Returns the grid.  With nothing given it is the viewer's grid: n
 *   frequencies (k+1)/(2T) formed by repeated addition of 1/(2T).
 *   Otherwise f_k = fmin + k*df, df = 1/(oversample*T) (oversample 10 when
 *   not given), from fmin (one step when not given) up to fmax (n/(2T)
 *   when not given).  Throws Error on a negative or non-finite bound, fmax
 *   below fmin or oversampling that is not positive, and GridTooLarge when
 *   the analysis of the grid needs more than half the memory available.
 *
 * search_grid(r, n, T)
 *   As make_grid, except that with nothing given the grid runs over the
 *   viewer's range, 1/(2T) to n/(2T), in steps of 1/(10T): a peak's top
 *   then lies within a twentieth of a resolution element of a grid point,
 *   so that an alias cannot win by the luck of the grid.
 *
 * time_span(s)
 *   Given  s  the samples
 *   Returns t[n-1] - t[0]; throws Error unless n >= 2 and the span is a
 *   positive finite number.
 */
#include "freq/freq.h"
#include "memory.h"

#include <cmath>
#include <cstdio>

namespace freq {

namespace {
/* Grid points per 1/T when the oversampling is not given. */
constexpr double DEFAULT_OVERSAMPLE = 10.0;
/* Slack on the last frequency so that an fmax reached by k steps is kept
 * despite rounding. */
constexpr double LAST_STEP_SLACK = 1e-9;
/* Bytes the analysis holds per frequency of its grid at its peak: the
 * non-uniform FFT's grid of two complex points (32), its frequencies,
 * drift and deconvolution (20), the spectrum it returns (8), the residual
 * spectrum and the two windows of two states (48), and a list of the
 * frequencies (8). */
constexpr double BYTES_PER_FREQUENCY = 120.0;
/* The grid may take half of what is available: the rest is the samples',
 * the caller's and other programs'. */
constexpr double MEMORY_SHARE = 0.5;
/* Grids below this many bytes are not worth a look at the system. */
constexpr double CHECK_ABOVE = 64.0 * 1024 * 1024;
constexpr double GB = 1e9;

void check_memory(double nf)
{
    const double need = nf * BYTES_PER_FREQUENCY;
    if (need < CHECK_ABOVE)
        return;
    const double avail = (double)available_memory();
    if (need <= MEMORY_SHARE * avail)
        return;
    char msg[256];
    std::snprintf(msg, sizeof msg,
                  "a grid of %.3g frequencies needs %.3g GB, more than half of the %.3g GB "
                  "of memory available: narrow the range or lower the oversampling",
                  nf, need / GB, avail / GB);
    throw GridTooLarge(msg);
}

void check_range(const Range &r)
{
    if (!std::isfinite(r.fmin) || !std::isfinite(r.fmax) || !std::isfinite(r.oversample) ||
        r.fmin < 0.0 || r.fmax < 0.0 || r.oversample < 0.0)
        throw Error("frequency range and oversampling must be finite and not negative");
}

/* f0 + k df up to fmax. */
spectrum::Grid stepped(double f0, double df, double fmax)
{
    if (fmax < f0)
        throw Error("the highest frequency is below the lowest");
    const double steps = std::floor((fmax - f0) / df + LAST_STEP_SLACK);
    if (!std::isfinite(steps))
        throw GridTooLarge("too many frequencies in the range");
    check_memory(steps + 1.0);
    spectrum::Grid g;
    g.f0 = f0;
    g.df = df;
    g.nf = (std::size_t)steps + 1;
    return g;
}

bool nothing_given(const Range &r)
{
    return r.fmin == 0.0 && r.fmax == 0.0 && r.oversample == 0.0;
}

} // namespace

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
    if (nothing_given(r)) {
        check_memory((double)n);
        return spectrum::viewer_grid(T, n);
    }
    check_range(r);
    const double os = r.oversample > 0.0 ? r.oversample : DEFAULT_OVERSAMPLE;
    const double df = 1.0 / (os * T);
    const double f0 = r.fmin > 0.0 ? r.fmin : df;
    return stepped(f0, df, r.fmax > 0.0 ? r.fmax : n / (2.0 * T));
}

spectrum::Grid search_grid(const Range &r, std::size_t n, double T)
{
    if (!nothing_given(r))
        return make_grid(r, n, T);
    return stepped(0.5 / T, 1.0 / (DEFAULT_OVERSAMPLE * T), n / (2.0 * T));
}

} // namespace freq
