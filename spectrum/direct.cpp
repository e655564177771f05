/*
 * direct.cpp - the spectrum's sums, evaluated directly but quickly.
 *
 * direct_sums(t, y, n, g, freq, amp, threads, progress)
 *   Given  t, y    n samples: times (rebased by the caller) and values
 *          g       the grid; freq its nf frequencies, cycles per time unit
 *          threads cores to use (0: every core), progress the report
 *   Returns amp    amp[k] = (2/n) |sum_i y[i] exp(i TWOPI freq[k] t[i])|
 *
 * One cosine and one sine per sample and frequency, but along each block
 * of FBLOCK consecutive frequencies the phase of every sample advances by
 * the angle-addition rule (a turn of TWOPI df t[i] per step), and at the
 * start of each block it is seeded again from the exact angle of that
 * block's frequency, so that rounding cannot build up.  The blocks are
 * shared among the processor's cores.  Every block is independent, so the
 * result does not depend on the number of cores.
 */
#include "sums.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace spectrum {
namespace detail {
namespace {

constexpr int FBLOCK = 32;   /* frequencies between two exact seedings */
constexpr int W = 8;         /* samples in one vector */
constexpr int U = 4;         /* vectors advanced together (hides latency) */
constexpr int TILE = W * U;  /* samples handled per pass of the kernel */

/* Below this many sample-frequency pairs one core is quicker than starting
 * threads. */
constexpr double THREAD_PAIRS = 2.0e6;

typedef double vd __attribute__((vector_size(W * sizeof(double))));
typedef long long vl __attribute__((vector_size(W * sizeof(long long))));

constexpr double INV_PIO2 = 0x1.45f306dc9c883p-1;
constexpr double ROUNDER = 0x1.8p52;   /* adding it rounds to an integer */

/* pi/2 in three pieces of 33 bits: a multiple n * piece is exact for
 * n < 2^20, so the reduction is exact up to the last rounding. */
constexpr double PIO2_1 = 0x1.921fb544p+0;
constexpr double PIO2_2 = 0x1.0b4611a6p-34;
constexpr double PIO2_3 = 0x1.3198a2ep-69;
/* Largest angle reduced that way (n below 2^19). */
constexpr double SHORT_ANGLE_MAX = 524288.0 * 1.5;

/* pi/2 in five pieces of 21 bits (to 2^-107): n * piece is exact for
 * n < 2^32, and each subtraction is exact while the remainder is still
 * dominated by the next piece (Cody & Waite 1980), so long angles are
 * reduced to the last rounding too. */
constexpr double PIO2_L1 = 0x1.921fbp+0;
constexpr double PIO2_L2 = 0x1.5110bp-22;
constexpr double PIO2_L3 = 0x1.18469p-44;
constexpr double PIO2_L4 = 0x1.13198p-65;
constexpr double PIO2_L5 = 0x1.45c06p-86;
/* Largest angle reduced that way (n below 2^31).  Beyond it the angle
 * itself is only known to a micro-radian; libm takes over. */
constexpr double LONG_ANGLE_MAX = 2147483648.0 * 1.5;

/* The samples that enter the sums, padded to whole tiles with y = 0. */
struct Kept {
    std::size_t n = 0;          /* samples */
    std::vector<double> t;      /* time */
    std::vector<double> y;      /* value */
    std::vector<double> cd, sd; /* phase step of one grid step: cos, sin */
    double tmax = 0.0;          /* largest |t| */
};

/* Vectors are passed by reference only: their by-value ABI differs
 * between the instruction sets the kernel is built for. */
inline __attribute__((always_inline)) void load(vd &v, const double *p)
{
    std::memcpy(&v, p, sizeof v);
}

/* sin and cos of the reduced angle r, |r| <= pi/4, to a few units in the
 * last place (the first omitted Taylor terms are below 1e-19), turned to
 * the quadrant q. */
inline __attribute__((always_inline)) void poly_sincos(const vd &r, const vl &q, vd &s, vd &c)
{
    vd r2 = r * r;
    vd ps = r2 * 0.0 + 1.0 / 355687428096000.0;    /* 1/17! */
    ps = ps * r2 - 1.0 / 1307674368000.0;
    ps = ps * r2 + 1.0 / 6227020800.0;
    ps = ps * r2 - 1.0 / 39916800.0;
    ps = ps * r2 + 1.0 / 362880.0;
    ps = ps * r2 - 1.0 / 5040.0;
    ps = ps * r2 + 1.0 / 120.0;
    ps = ps * r2 - 1.0 / 6.0;
    vd sr = r + r * r2 * ps;
    vd pc = r2 * 0.0 + 1.0 / 6402373705728000.0;   /* 1/18! */
    pc = pc * r2 - 1.0 / 20922789888000.0;
    pc = pc * r2 + 1.0 / 87178291200.0;
    pc = pc * r2 - 1.0 / 479001600.0;
    pc = pc * r2 + 1.0 / 3628800.0;
    pc = pc * r2 - 1.0 / 40320.0;
    pc = pc * r2 + 1.0 / 720.0;
    pc = pc * r2 - 1.0 / 24.0;
    pc = pc * r2 + 0.5;
    vd cr = 1.0 - r2 * pc;
    vl swap = (q & 1) != 0;
    vd s0 = swap ? cr : sr;
    vd c0 = swap ? sr : cr;
    s = (vd)((vl)s0 ^ ((q & 2) << 62));
    c = (vd)((vl)c0 ^ (((q + 1) & 2) << 62));
}

/* sin and cos of |a| < SHORT_ANGLE_MAX. */
inline __attribute__((always_inline)) void vsincos(const vd &a, vd &s, vd &c)
{
    vd k = a * INV_PIO2 + ROUNDER;
    vl q = (vl)k;                       /* low bits: the quadrant */
    k = k - ROUNDER;
    vd r = a - k * PIO2_1;
    r = r - k * PIO2_2;
    r = r - k * PIO2_3;
    poly_sincos(r, q, s, c);
}

/* sin and cos of |a| < LONG_ANGLE_MAX. */
inline __attribute__((always_inline)) void vsincos_long(const vd &a, vd &s, vd &c)
{
    vd k = a * INV_PIO2 + ROUNDER;
    vl q = (vl)k;
    k = k - ROUNDER;
    vd r = a - k * PIO2_L1;
    r = r - k * PIO2_L2;
    r = r - k * PIO2_L3;
    r = r - k * PIO2_L4;
    r = r - k * PIO2_L5;
    poly_sincos(r, q, s, c);
}

/*
 * Amplitudes of the nb (<= FBLOCK) frequencies from the block's first on
 * into amp.  fc is that frequency times TWOPI: the seed angle of sample i
 * is fc * t[i], as in the direct sum; each following frequency turns the
 * phase by the sample's step (cd, sd).
 */
#if defined(__x86_64__) && defined(__GNUC__)
/* one build for each width of vector unit, chosen when the program loads */
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif
void ft_block(const Kept &kp, double fc, int nb, double *amp)
{
    vd accc[FBLOCK], accs[FBLOCK];
    for (int j = 0; j < FBLOCK; j++)
        accc[j] = accs[j] = vd{};

    const double amax = std::fabs(fc) * kp.tmax;
    const int reduction = amax < SHORT_ANGLE_MAX ? 0 : amax < LONG_ANGLE_MAX ? 1 : 2;
    const std::size_t npad = kp.t.size();
    for (std::size_t i = 0; i < npad; i += TILE) {
        vd c[U], s[U], y[U], cd[U], sd[U];
        for (int u = 0; u < U; u++) {
            const std::size_t o = i + u * W;
            vd a;
            load(a, &kp.t[o]);
            a = a * fc;
            if (reduction == 0) {
                vsincos(a, s[u], c[u]);
            } else if (reduction == 1) {
                vsincos_long(a, s[u], c[u]);
            } else {
                for (int l = 0; l < W; l++) {
                    s[u][l] = std::sin(a[l]);
                    c[u][l] = std::cos(a[l]);
                }
            }
            load(y[u], &kp.y[o]);
            load(cd[u], &kp.cd[o]);
            load(sd[u], &kp.sd[o]);
        }
        for (int j = 0; j < nb; j++) {
            vd sc = y[0] * c[0], ss = y[0] * s[0];
            for (int u = 1; u < U; u++) {
                sc += y[u] * c[u];
                ss += y[u] * s[u];
            }
            accc[j] += sc;
            accs[j] += ss;
            for (int u = 0; u < U; u++) {
                vd cn = c[u] * cd[u] - s[u] * sd[u];
                s[u] = s[u] * cd[u] + c[u] * sd[u];
                c[u] = cn;
            }
        }
    }

    const double n = (double)kp.n;
    for (int j = 0; j < nb; j++) {
        double cs = 0.0, ss = 0.0;
        for (int l = 0; l < W; l++) {
            cs += accc[j][l];
            ss += accs[j][l];
        }
        cs = cs / n;
        ss = ss / n;
        amp[j] = 2 * std::sqrt(cs * cs + ss * ss);
    }
}

} // namespace

void direct_sums(const double *t, const double *y, std::size_t n, const Grid &g,
                 const double *freq, double *amp, unsigned threads,
                 const std::function<void(int)> &progress)
{
    const std::size_t nf = g.nf;
    Kept kp;
    const std::size_t npad = (n + TILE - 1) / TILE * TILE;
    kp.t.assign(npad, 0.0);
    kp.y.assign(npad, 0.0);
    kp.cd.assign(npad, 1.0);
    kp.sd.assign(npad, 0.0);
    kp.n = n;
    for (std::size_t i = 0; i < n; i++) {
        const double step = (g.df * TWOPI) * t[i];
        kp.t[i] = t[i];
        kp.y[i] = y[i];
        kp.cd[i] = std::cos(step);
        kp.sd[i] = std::sin(step);
        kp.tmax = std::max(kp.tmax, std::fabs(t[i]));
    }

    const std::size_t nblocks = (nf + FBLOCK - 1) / FBLOCK;
    std::atomic<std::size_t> next{0}, done{0};
    auto work = [&](bool report) {
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        for (;;) {
            const std::size_t b = next.fetch_add(1);
            if (b >= nblocks)
                break;
            const std::size_t k0 = b * FBLOCK;
            ft_block(kp, freq[k0] * TWOPI, (int)std::min<std::size_t>(FBLOCK, nf - k0),
                     amp + k0);
            const std::size_t ndone = done.fetch_add(1) + 1;
            if (report && progress) {
                const auto now = clock::now();
                if (now - last >= std::chrono::seconds(1)) {
                    progress((int)(100.0 * ndone / nblocks));
                    last = now;
                }
            }
        }
    };

    unsigned nthreads = std::thread::hardware_concurrency();
    if (threads != 0)
        nthreads = std::min(nthreads, threads);
    if (nthreads == 0 || (double)nf * (double)n < THREAD_PAIRS)
        nthreads = 1;
    nthreads = (unsigned)std::min<std::size_t>(nthreads, nblocks);

    std::vector<std::thread> helpers;
    for (unsigned h = 1; h < nthreads; h++) {
        try {
            helpers.emplace_back(work, false);
        } catch (const std::exception &) {
            break;              /* fewer helpers: the same result, later */
        }
    }
    work(true);
    for (auto &th : helpers)
        th.join();
}

} // namespace detail
} // namespace spectrum
