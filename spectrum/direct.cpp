/*
 * direct.cpp - the spectrum's sums, evaluated directly but quickly.
 *
 * direct_times(t, n, g)
 *   Given  t, n   the n sample times (rebased by the caller)
 *          g      the grid
 *   Returns what the sums need of the times: the times padded to whole
 *          tiles, each sample's phase step of one grid step, the grid's
 *          frequencies (cycles per time unit)
 *
 * direct_sums(dt, y, amp, threads, progress)
 *   Given  dt        direct_times() of the samples
 *          y         their n values
 *          threads   cores to use (0: every core), progress the report
 *   Returns amp      amp[k] = (2/n) |sum_i y[i] exp(i TWOPI freq[k] t[i])|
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
#include "vsincos.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace spectrum {
namespace detail {
namespace {

constexpr int FBLOCK = 32;   /* frequencies between two exact seedings */
constexpr int U = 4;         /* vectors advanced together (hides latency) */
constexpr int TILE = W * U;  /* samples handled per pass of the kernel */

/* Below this many sample-frequency pairs one core is quicker than starting
 * threads. */
constexpr double THREAD_PAIRS = 2.0e6;

/* Seed sines and cosines of one vector of samples at the angles a. */
inline __attribute__((always_inline)) void seed(const vd &a, int reduction, vd &s, vd &c)
{
    const vd none = {};
    if (reduction == 0) {
        vsincos(a, none, s, c);
    } else if (reduction == 1) {
        vsincos_long(a, none, s, c);
    } else {
        for (int l = 0; l < W; l++) {
            s[l] = std::sin(a[l]);
            c[l] = std::cos(a[l]);
        }
    }
}

/*
 * Amplitudes of the nb (<= FBLOCK) frequencies from the block's first on
 * into amp.  fc is that frequency times TWOPI: the seed angle of sample i
 * is fc * t[i], as in the direct sum; each following frequency turns the
 * phase by the sample's step (cd, sd).  yp: the values padded like the
 * times.
 */
#if defined(__x86_64__) && defined(__GNUC__)
/* one build for each width of vector unit, chosen when the program loads */
__attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#endif
void ft_block(const DirectTimes &dt, const double *yp, double fc, int nb, double *amp)
{
    vd accc[FBLOCK], accs[FBLOCK];
    for (int j = 0; j < FBLOCK; j++)
        accc[j] = accs[j] = vd{};

    const double amax = std::fabs(fc) * dt.tmax;
    const int reduction = amax < SHORT_ANGLE_MAX ? 0 : amax < LONG_ANGLE_MAX ? 1 : 2;
    const std::size_t npad = dt.t.size();
    for (std::size_t i = 0; i < npad; i += TILE) {
        vd c[U], s[U], y[U], cd[U], sd[U];
        for (int u = 0; u < U; u++) {
            const std::size_t o = i + u * W;
            vd a;
            load(a, &dt.t[o]);
            a = a * fc;
            seed(a, reduction, s[u], c[u]);
            load(y[u], &yp[o]);
            load(cd[u], &dt.cd[o]);
            load(sd[u], &dt.sd[o]);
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

    const double n = (double)dt.n;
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

DirectTimes direct_times(const double *t, std::size_t n, const Grid &g)
{
    DirectTimes dt;
    const std::size_t npad = (n + TILE - 1) / TILE * TILE;
    dt.t.assign(npad, 0.0);
    dt.cd.assign(npad, 1.0);
    dt.sd.assign(npad, 0.0);
    dt.n = n;
    for (std::size_t i = 0; i < n; i++) {
        const double step = (g.df * TWOPI) * t[i];
        dt.t[i] = t[i];
        dt.cd[i] = std::cos(step);
        dt.sd[i] = std::sin(step);
        dt.tmax = std::max(dt.tmax, std::fabs(t[i]));
    }
    dt.freq = frequencies(g);
    return dt;
}

void direct_sums(const DirectTimes &dt, const double *y, double *amp, unsigned threads,
                 const std::function<void(int)> &progress)
{
    const std::size_t nf = dt.freq.size();
    std::vector<double> yp(dt.t.size(), 0.0);
    std::copy(y, y + dt.n, yp.begin());

    const std::size_t nblocks = (nf + FBLOCK - 1) / FBLOCK;
    if ((double)nf * (double)dt.n < THREAD_PAIRS)
        threads = 1;
    std::atomic<std::size_t> next{0};
    Progress report(nblocks, progress);
    run_on_cores(threads, nblocks, [&](unsigned worker) {
        for (;;) {
            const std::size_t b = next.fetch_add(1);
            if (b >= nblocks)
                break;
            const std::size_t k0 = b * FBLOCK;
            ft_block(dt, yp.data(), dt.freq[k0] * TWOPI,
                     (int)std::min<std::size_t>(FBLOCK, nf - k0), amp + k0);
            report.one_done(worker == 0);
        }
    });
}

} // namespace detail
} // namespace spectrum
