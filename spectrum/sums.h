/*
 * sums.h - the two ways to the spectrum's sums, for amplitude(), the plan
 * and the tests: what each keeps of the times, and the sums over values.
 * Same given and returned values as spectrum::amplitude(), with n > 0.
 */
#ifndef SPECTRUM_SUMS_H
#define SPECTRUM_SUMS_H

#include "kernel.h"
#include "memory.h"
#include "spectrum.h"
#include "workers.h"

#include <cmath>
#include <cstdint>

namespace spectrum {
namespace detail {

template <class T>
using Array = std::vector<T, Uninitialised<T>>;

/* The grid's frequencies into f[0..nf) (frequencies.cpp). */
void fill_frequencies(const Grid &g, double *f);

/* The blocked direct sums (direct.cpp). */
struct DirectTimes {
    std::size_t n = 0;              /* samples */
    std::vector<double> t;          /* times, padded to whole tiles with 0 */
    std::vector<double> cd, sd;     /* phase step of one grid step: cos, sin */
    double tmax = 0.0;              /* largest |t| */
    std::vector<double> freq;       /* the grid's frequencies */
};

DirectTimes direct_times(const double *t, std::size_t n, const Grid &g);

/* threads as Options::threads */
void direct_sums(const DirectTimes &dt, const double *y, double *amp, unsigned threads,
                 const std::function<void(int)> &progress);

/* The non-uniform FFT (transform.cpp, spread.cpp).  The samples are kept
 * in grid order: sorted by the first grid point their kernel touches. */
struct TransformTimes {
    std::size_t n = 0;              /* samples */
    std::size_t nf = 0;             /* frequencies */
    std::size_t K = 0;              /* frequency k is mode m = k - K */
    std::size_t M = 0;              /* FFT length */
    std::size_t origin = 0;         /* padded grid point of position 0: M/2 + GRID_PAD */
    int nterms = 1;                 /* 1 + terms of the grid's drift */
    int ndouble = 1;                /* terms summed in double; the rest, too
                                       small for single precision's rounding
                                       to show, in single */
    Array<std::uint32_t> order;     /* grid order -> sample; empty: same order */
    Array<double> pos;              /* position on the grid from its middle, in grid
                                       points, [-M/2, M/2) */
    Array<double> turn;             /* exp(i TWOPI fc t): cos, sin */
    Array<double> u;                /* t - tc (drift terms only) */
    std::vector<std::size_t> chunks;    /* spreading chunks: [chunks[c], chunks[c+1]) */
    Array<double> drift;            /* per frequency: TWOPI (f_k - f0 - k df) (drift terms only) */
    Array<double> deconv;           /* per |m|: (2/n) / (kernel's transform) */
    std::vector<double> taps;       /* kernel_taps() */
};

TransformTimes transform_times(const double *t, std::size_t n, const Grid &g, unsigned threads);

/* Bytes transform_sums() takes while it runs. */
std::size_t transform_workspace(const TransformTimes &tt);

/* threads as Options::threads */
void transform_sums(const TransformTimes &tt, const double *y, double *amp, unsigned threads);

/* Grid points on either side of [0, M) that spreading may reach. */
constexpr std::size_t GRID_PAD = 16;

/* The first padded grid point of the kernel of a sample at pos grid points
 * from point origin, and in x its offset from there, scaled to [-1, 1). */
inline std::size_t first_point(double pos, std::size_t origin, double &x)
{
    const double left = pos - KERNEL_W / 2.0;
    const double first = std::ceil(left);
    x = 2.0 * (first - left) - 1.0;
    return (std::size_t)((long long)first + (long long)origin);
}

/* Grids of the transform, zero on entry: `count` in double and `singles`
 * in single precision, of stride complex points each (padded by GRID_PAD
 * on both sides), for the terms p0 .. p0+count+singles-1. */
struct GridSet {
    int p0 = 0, count = 0, singles = 0;
    double *grids = nullptr;
    float *single = nullptr;
    std::size_t stride = 0;
};

/* Spreads the strengths y[i] turn_i u_i^p of the terms of gs onto its
 * grids, the chunks of one parity at a time (spread.cpp). */
void spread(const TransformTimes &tt, const double *y, const GridSet &gs, Team &team);

/* cos and sin of the n angles a + lo, interleaved into cs (turns.cpp). */
void turns(const double *a, const double *lo, std::size_t n, double *cs);

/* The deconvolution factors of modes 0..mmax on a grid of M, times scale
 * (deconvolution.cpp). */
Array<double> deconvolution(std::size_t mmax, std::size_t M, double scale, Team &team);

} // namespace detail
} // namespace spectrum

#endif
