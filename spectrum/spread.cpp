/*
 * spread.cpp - spreading the samples' strengths onto the FFT's grids.
 *
 * spread(tt, y, gs, team)
 *   Given  tt       transform_times() of the samples
 *          y        their values
 *          gs       the drift terms to spread, strengths y_i turn_i u_i^p
 *                   for p = gs.p0 on, and their grids: gs.count in double,
 *                   then gs.singles in single precision, each of gs.stride
 *                   complex points (re, im), padded by GRID_PAD points on
 *                   each side of [0, M), zero on entry
 *          team     the threads to use
 *   Returns the grids with each strength added, times the kernel, at the
 *                   KERNEL_W grid points around its sample's position
 *                   (tt.pos from point tt.origin); a term in single
 *                   precision gets each product rounded to a float
 *
 * A sample's kernel is written to SPREAD_POINTS grid points from a
 * multiple of SPREAD_ALIGN on, its taps shifted within them, so that the
 * additions of successive samples are whole aligned vectors (unaligned
 * ones that overlap the previous sample's stall the processor); the
 * shifted taps are evaluated at once by Horner's rule from tt.taps, then
 * each doubled for the real and imaginary parts.  The samples are in grid
 * order and cut into chunks each spanning at least SPREAD_POINTS grid
 * points, so that chunks two apart never touch the same point: the even
 * chunks are spread in parallel straight onto the grids, then the odd
 * ones.  Every point receives its terms in the same order whatever the
 * number of cores.
 */
#include "sums.h"

#include <cstring>

namespace spectrum {
namespace detail {
namespace {

/* Four doubles, two complex points: the width the code is written for
 * (one AVX register; two halves without AVX; wider units are not worth a
 * second layout here). */
typedef double v4 __attribute__((vector_size(4 * sizeof(double))));
constexpr int L = 4;
constexpr int V = SPREAD_POINTS / L;     /* vectors of one sample's taps */

/* The loops over a sample's vectors are unrolled, so that they stay in
 * registers. */
#if defined(__clang__)
#define UNROLLED _Pragma("unroll")
#elif defined(__GNUC__)
#define UNROLLED _Pragma("GCC unroll 16")
#else
#define UNROLLED
#endif

inline __attribute__((always_inline)) void load4(v4 &v, const double *p)
{
    std::memcpy(&v, p, sizeof v);
}

inline __attribute__((always_inline)) void store4(double *p, const v4 &v)
{
    std::memcpy(p, &v, sizeof v);
}

/* Four floats: two complex points of a grid in single precision. */
typedef float f4 __attribute__((vector_size(4 * sizeof(float))));

inline __attribute__((always_inline)) void add4(float *p, const v4 &v)
{
    f4 a;
    std::memcpy(&a, p, sizeof a);
    a += __builtin_convertvector(v, f4);
    std::memcpy(p, &a, sizeof a);
}

/* Samples [j0, j1) in grid order onto the grids of gs. */
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void spread_chunk(const TransformTimes &tt, const double *y, std::size_t j0, std::size_t j1,
                  const GridSet &gs)
{
    for (std::size_t j = j0; j < j1; j++) {
        const std::size_t i = tt.order.empty() ? j : tt.order[j];
        double x;
        const std::size_t first = first_point(tt.pos[j], tt.origin, x);
        const std::size_t shift = first % SPREAD_ALIGN;
        const double *coef = tt.taps.data() + shift * SPREAD_TABLE;
        v4 k[V], c;
        UNROLLED
        for (int v = 0; v < V; v++)
            load4(k[v], coef + KERNEL_DEGREE * SPREAD_POINTS + v * L);
        for (int d = KERNEL_DEGREE - 1; d >= 0; d--) {
            UNROLLED
            for (int v = 0; v < V; v++) {
                load4(c, coef + d * SPREAD_POINTS + v * L);
                k[v] = k[v] * x + c;
            }
        }
        /* each tap twice, for the real and the imaginary part of its point */
        v4 taps[2 * V];
        UNROLLED
        for (int v = 0; v < V; v++) {
            taps[2 * v] = __builtin_shufflevector(k[v], k[v], 0, 0, 1, 1);
            taps[2 * v + 1] = __builtin_shufflevector(k[v], k[v], 2, 2, 3, 3);
        }
        double re = y[i] * tt.turn[2 * j], im = y[i] * tt.turn[2 * j + 1];
        for (int p = 0; p < gs.p0; p++) {
            re *= tt.u[j];
            im *= tt.u[j];
        }
        const std::size_t at = 2 * (first - shift);
        for (int p = 0; p < gs.count + gs.singles; p++) {
            const v4 s = {re, im, re, im};
            if (p < gs.count) {
                double *g = gs.grids + at + 2 * p * gs.stride;
                UNROLLED
                for (int v = 0; v < 2 * V; v++) {
                    v4 a;
                    load4(a, g + v * L);
                    a += s * taps[v];
                    store4(g + v * L, a);
                }
            } else {
                float *g = gs.single + at + 2 * (p - gs.count) * gs.stride;
                UNROLLED
                for (int v = 0; v < 2 * V; v++)
                    add4(g + v * L, s * taps[v]);
            }
            if (p + 1 < gs.count + gs.singles) {
                re *= tt.u[j];
                im *= tt.u[j];
            }
        }
    }
}

} // namespace

void spread(const TransformTimes &tt, const double *y, const GridSet &gs, Team &team)
{
    const std::size_t nchunks = tt.chunks.size() - 1;
    for (std::size_t parity = 0; parity < 2; parity++) {
        for_blocks(team, (nchunks + 1 - parity) / 2, 1, [&](std::size_t task, std::size_t) {
            const std::size_t c = 2 * task + parity;
            spread_chunk(tt, y, tt.chunks[c], tt.chunks[c + 1], gs);
        });
    }
}

} // namespace detail
} // namespace spectrum
