/*
 * transform.cpp - the spectrum's sums by a type-1 non-uniform FFT.
 *
 * transform_times(t, n, g, threads)
 *   Given  t, n     the n sample times (rebased by the caller)
 *          g        the grid, threads the cores to use (0: every core)
 *   Returns what the transform keeps of the times (sums.h): the samples
 *          in grid order, their positions, modulations and offsets, the
 *          spreading chunks, the grid's drift and the deconvolution
 *
 * Its steps share one team of threads.  The sums themselves are
 * transform_sums() (transform_sums.cpp).
 *
 * With theta_i = TWOPI df t[i] and the centre frequency fc = f0 + K df,
 * K = nf/2, the sum at f0 + k df is
 *     sum_i c_i exp(i m theta_i),  c_i = y[i] exp(i TWOPI fc t[i]),
 * for the integer modes m = k - K: a type-1 non-uniform FFT.  The
 * positions theta_i are taken from the earliest time on and from the
 * middle of the grid, which turns each mode by a phase of its own and
 * leaves the amplitudes alone.
 *
 * A product such as TWOPI df, rounded once, shifts every sample's angle
 * in proportion to it: coherently, by up to 1e-16 of the largest angle, a
 * million radians and more on long grids, and so some 1e-10 of a peak.  So
 * the constants TWOPI fc, the grid points per unit of time and the drift
 * below are found in extended precision and kept as two doubles each, and
 * each sample's angle TWOPI fc t and position are found exactly and
 * rounded once, the angle after its reduction: the phase of mode m then
 * carries m times the last place of the position, a position from the
 * middle, and no more.  Each c_i is
 * spread onto a uniform grid of M >= 2 nf points of [0, 2 pi) with the
 * "exponential of semicircle" kernel (kernel.h), the grid goes through one
 * FFT, and each mode is divided by the kernel's Fourier transform
 * (Barnett, Magland & af Klinteberg 2019, SIAM J. Sci. Comput. 41, C479).
 *
 * A grid built by repeated addition drifts from f0 + k df by delta_k (at a
 * million steps by some 1e-5 of a step, which would cost 3e-8 of the
 * amplitude).  With u_i = t[i] - tc, tc the middle of the times,
 *     exp(i TWOPI delta_k t) = exp(i TWOPI delta_k tc)
 *                            * sum_p (i a u)^p / p!,  a = TWOPI delta_k,
 * so further transforms, of the strengths c_i u_i^p, correct the drift to
 * the order needed (the phase factor drops out of the amplitude).  A term
 * that is at most SINGLE_TERM_MAX of the sum (the second at a million
 * steps: some 1e-10) is spread and transformed in single precision, whose
 * rounding, some 1e-6 of the term, stays below 1e-14 of the sum; its FFT
 * costs half that of one in double.
 */
#include "kernel.h"
#include "sums.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <new>

namespace spectrum {
namespace detail {
namespace {

constexpr long double PI_L = 3.141592653589793238462643383279502884L;

/* A drift term smaller than this at the largest phase is left out. */
constexpr double DRIFT_NEGLIGIBLE = 1e-14;
constexpr int MAX_TERMS = 6;
/* A term at most this large at the largest phase is summed in single
 * precision: its rounding there, some 1e-6 of the term, is then below
 * 1e-14 of the sum. */
constexpr double SINGLE_TERM_MAX = 1e-8;

/* Samples per spreading chunk, at least, and the chunks wanted at most
 * (chunks depend on n alone, so results do not depend on the cores). */
constexpr std::size_t MIN_CHUNK = 2048;
constexpr std::size_t MAX_CHUNKS = 512;

/* Samples per task of the preparation on several cores. */
constexpr std::size_t BLOCK = 4096;

/* Smallest m >= n of the form 2^a 5^b, b = 1, 2 or 3: the lengths whose
 * FFTs FFTW plans well without measuring (FFTW_ESTIMATE); 2^a alone and
 * other products of 2, 3 and 5 came out up to twice as slow here. */
std::size_t fft_length(std::size_t n)
{
    std::size_t best = SIZE_MAX;
    for (std::size_t odd : {5u, 25u, 125u}) {
        std::size_t m = odd;
        while (m < n)
            m *= 2;
        best = std::min(best, m);
    }
    return best;
}

/* Terms of exp(i x) = sum (i x)^p / p! for |x| <= phase up to the first
 * (from 1 on) smaller than `small`, which is left out. */
int drift_terms(double phase, double small)
{
    int terms = 1;
    double next = phase;                 /* phase^terms / terms! */
    while (terms < MAX_TERMS && next >= small) {
        terms++;
        next *= phase / terms;
    }
    return terms;
}

/* A value in extended precision as two doubles, hi + lo. */
struct Split {
    double hi, lo;
};

Split split(long double x)
{
    const double hi = (double)x;
    return {hi, (double)(x - hi)};
}

/* a + b = s + e and a * b = p + e exactly, in double (Knuth; Dekker 1971). */
inline void two_sum(double a, double b, double &s, double &e)
{
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

inline void two_product(double a, double b, double &p, double &e)
{
    constexpr double SPLITTER = 134217729.0;   /* 2^27 + 1 */
    p = a * b;
    const double ca = SPLITTER * a, cb = SPLITTER * b;
    const double ah = ca - (ca - a), al = a - ah, bh = cb - (cb - b), bl = b - bh;
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

/* The grid's drift from f0 + k df into tt.drift, (f_k - f0) - k df found
 * exactly, and the terms it needs; returns the middle of the times. */
double set_drift(TransformTimes &tt, const Grid &g, const double *t, Team &team)
{
    const auto [lo, hi] = std::minmax_element(t, t + tt.n);
    const double tc = 0.5 * (*lo + *hi), umax = 0.5 * (*hi - *lo);
    tt.drift.resize(tt.nf);
    fill_frequencies(g, tt.drift.data());
    std::vector<double> dmax((tt.nf + BLOCK - 1) / BLOCK, 0.0);   /* per block */
    for_blocks(team, tt.nf, BLOCK, [&](std::size_t begin, std::size_t end) {
        double largest = 0.0;
        for (std::size_t k = begin; k < end; k++) {
            double s, es, p, ep;
            two_sum(tt.drift[k], -g.f0, s, es);
            two_product((double)k, g.df, p, ep);
            tt.drift[k] = TWOPI * ((s - p) + (es - ep));
            largest = std::max(largest, std::fabs(tt.drift[k]));
        }
        dmax[begin / BLOCK] = largest;
    });
    const double phase = *std::max_element(dmax.begin(), dmax.end()) * umax;
    tt.nterms = drift_terms(phase, DRIFT_NEGLIGIBLE);
    tt.ndouble = std::min(tt.nterms, drift_terms(phase, SINGLE_TERM_MAX));
    if (tt.nterms == 1)
        Array<double>().swap(tt.drift);
    return tc;
}

/* The first padded grid point of a sample's kernel, and the first it is
 * written to. */
std::size_t first_tap(const TransformTimes &tt, double pos)
{
    double x;
    return first_point(pos, tt.origin, x);
}

std::size_t first_written(const TransformTimes &tt, double pos)
{
    const std::size_t first = first_tap(tt, pos);
    return first - first % SPREAD_ALIGN;
}

/* The grid order: a counting sort of the samples by first tap. */
void set_order(TransformTimes &tt)
{
    if (tt.n > UINT32_MAX)
        throw std::bad_alloc();
    std::vector<std::uint32_t> start(tt.M + 2 * GRID_PAD + 1, 0);
    for (std::size_t i = 0; i < tt.n; i++)
        start[first_tap(tt, tt.pos[i]) + 1]++;
    for (std::size_t b = 1; b < start.size(); b++)
        start[b] += start[b - 1];
    tt.order.resize(tt.n);
    for (std::size_t i = 0; i < tt.n; i++)
        tt.order[start[first_tap(tt, tt.pos[i])]++] = (std::uint32_t)i;
    Array<double> pos(tt.n);
    for (std::size_t j = 0; j < tt.n; j++)
        pos[j] = tt.pos[tt.order[j]];
    tt.pos.swap(pos);
}

/* The position of a sample u after t0: the grid points that TWOPI df u
 * makes, less whole turns of M points, from the grid's middle, rounded
 * once (per_time: points per unit of time, in two parts). */
inline double position(double u, const Split &per_time, double M)
{
    double p, e;
    two_product(per_time.hi, u, p, e);
    e += per_time.lo * u;
    double turns = (double)(long long)(p / M);
    if (turns * M > p)
        turns -= 1.0;                       /* a grid that runs down */
    p = (p - turns * M) - 0.5 * M;          /* both exact */
    const double pos = p + e;
    return pos >= 0.5 * M ? pos - M : pos < -0.5 * M ? pos + M : pos;
}

/* Positions on the grid, on the team, and the grid order, left empty
 * when the samples are in that order already. */
void set_positions(TransformTimes &tt, const Grid &g, const double *t, Team &team)
{
    const Split per_time = split((long double)g.df * (long double)tt.M *
                                 ((long double)TWOPI / (2.0L * PI_L)));
    const double t0 = *std::min_element(t, t + tt.n);
    tt.pos.resize(tt.n);
    std::atomic<bool> sorted{true};
    for_blocks(team, tt.n, BLOCK, [&](std::size_t begin, std::size_t end) {
        bool in_order = true;
        for (std::size_t i = begin; i < end; i++) {
            tt.pos[i] = position(t[i] - t0, per_time, (double)tt.M);
            in_order = in_order && (i == begin || tt.pos[i] >= tt.pos[i - 1]);
        }
        if (!in_order)
            sorted = false;
    });
    for (std::size_t b = BLOCK; b < tt.n && sorted; b += BLOCK)
        sorted = tt.pos[b] >= tt.pos[b - 1];
    if (!sorted)
        set_order(tt);
}

/* Chunks of at least MIN_CHUNK samples spanning at least SPREAD_POINTS
 * grid points each (the last may be shorter). */
void set_chunks(TransformTimes &tt)
{
    const std::size_t target = std::max(MIN_CHUNK, tt.n / MAX_CHUNKS);
    tt.chunks.assign(1, 0);
    std::size_t start = 0;
    for (std::size_t j = target; j < tt.n; j++) {
        if (first_written(tt, tt.pos[j - 1]) >= first_written(tt, tt.pos[start]) + SPREAD_POINTS) {
            tt.chunks.push_back(j);
            start = j;
            j += target - 1;
        }
    }
    tt.chunks.push_back(tt.n);
}

/* The modulation exp(i TWOPI fc t) and the offsets from tc, in grid
 * order, on the team. */
void set_turns(TransformTimes &tt, const Grid &g, const double *t, double tc, Team &team)
{
    const long double fc = ((long double)g.f0 + (long double)tt.K * (long double)g.df) * TWOPI;
    const Split c = split(fc);
    tt.turn.resize(2 * tt.n);
    if (tt.nterms > 1)
        tt.u.resize(tt.n);
    for_blocks(team, tt.n, BLOCK, [&](std::size_t begin, std::size_t end) {
        double a[BLOCK], lo[BLOCK];                 /* the angle c t, in two parts */
        for (std::size_t j = begin; j < end; j++) {
            const double tj = t[tt.order.empty() ? j : tt.order[j]];
            two_product(c.hi, tj, a[j - begin], lo[j - begin]);
            lo[j - begin] += c.lo * tj;
            if (tt.nterms > 1)
                tt.u[j] = tj - tc;
        }
        turns(a, lo, end - begin, &tt.turn[2 * begin]);
    });
}

} // namespace

TransformTimes transform_times(const double *t, std::size_t n, const Grid &g, unsigned threads)
{
    TransformTimes tt;
    tt.n = n;
    tt.nf = g.nf;
    tt.K = g.nf / 2;
    tt.M = fft_length(std::max(OVERSAMPLING * g.nf, 2 * GRID_PAD));
    tt.origin = tt.M / 2 + GRID_PAD;
    Team team(threads);
    const double tc = set_drift(tt, g, t, team);
    set_positions(tt, g, t, team);
    set_chunks(tt);
    set_turns(tt, g, t, tc, team);
    tt.deconv = deconvolution(std::max(tt.K, tt.nf - tt.K), tt.M, 2.0 / (double)n, team);
    tt.taps = kernel_taps();
    return tt;
}

} // namespace detail
} // namespace spectrum
