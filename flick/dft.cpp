/*
 * dft.cpp - amplitude spectra of the light curves.
 *
 * ask_dft()
 *   The spectrum command.  Returns 1 (redraw) after a transform, 0 when
 *   the display is not in TRANSFORMED mode.
 *
 * do_dft()
 *   Transforms the reduced values of the selected curve, or of every curve
 *   when none is selected (the selection recorded in bc.oselect comes back
 *   afterwards), shows the spectra and marks the curves so that every
 *   re-read recomputes them.
 *
 * dft(t, y, npts)
 *   Given  t     times of the npts samples (d.t), any unit
 *          y     the curve's values (a copy of its reduced values)
 *          npts  number of samples
 *          the curve number in bc.select, whose deletion marks d.del
 *          leave samples out of the Fourier sums
 *   Returns y     amplitude at each frequency of the grid, in parts per
 *                 million of the curve's mean level
 *           d.freq  the grid: k-th frequency (k+1)/(2T), cycles per time
 *                 unit, accumulated by addition; T the time span
 *           t     rebased in place: counted from the first sample
 *   The amplitude at frequency f is 2 sqrt(C^2 + S^2), with C and S the
 *   means of y cos(2 pi f t) and y sin(2 pi f t) over the samples that are
 *   not deleted, y being the relative deviation from the mean of all
 *   samples.  A curve that has no meaningful spectrum (fewer than two
 *   samples, no positive time span, a mean of zero, every sample deleted)
 *   is refused with a line on standard output and left as it was.
 *
 * The sums are the direct ones, one cosine and one sine per sample and
 * frequency, but evaluated quickly: along each block of FBLOCK consecutive
 * frequencies the phase of every sample advances by the angle-addition
 * rule, and at the start of each block it is seeded again from the exact
 * angle of the accumulated frequency, so that rounding cannot build up.
 * The blocks are shared among the processor's cores.
 */
#include "flick.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr double TWOPI = 6.283185307;  /* 2 pi to ten digits, as always used */

constexpr int FBLOCK = 32;   /* frequencies between two exact seedings */
constexpr int W = 8;         /* samples in one vector */
constexpr int U = 4;         /* vectors advanced together (hides latency) */
constexpr int TILE = W * U;  /* samples handled per pass of the kernel */

typedef double vd __attribute__((vector_size(W * sizeof(double))));
typedef long long vl __attribute__((vector_size(W * sizeof(long long))));

/* pi/2 in three pieces of 33 bits: a multiple n * piece is exact for
 * n < 2^20, so the reduction below is exact up to the last rounding. */
constexpr double PIO2_1 = 0x1.921fb544p+0;
constexpr double PIO2_2 = 0x1.0b4611a6p-34;
constexpr double PIO2_3 = 0x1.3198a2ep-69;
constexpr double INV_PIO2 = 0x1.45f306dc9c883p-1;
constexpr double ROUNDER = 0x1.8p52;   /* adding it rounds to an integer */
/* Largest angle reduced that way (n below 2^19); larger ones use libm. */
constexpr double VEC_ANGLE_MAX = 524288.0 * 1.5;

/* The samples that enter the sums, padded to whole tiles with y = 0. */
struct Kept {
    int n = 0;                  /* samples not deleted */
    std::vector<double> t;      /* rebased time */
    std::vector<double> y;      /* relative deviation from the mean */
    std::vector<double> cd, sd; /* phase step of one grid step: cos, sin */
    double tmax = 0.0;          /* largest |t| */
};

/* Vectors are passed by reference only: their by-value ABI differs
 * between the instruction sets the kernel is built for. */
inline __attribute__((always_inline)) void load(vd &v, const double *p)
{
    std::memcpy(&v, p, sizeof v);
}

/* sin and cos of |a| < VEC_ANGLE_MAX, to a few units in the last place:
 * reduction by multiples of pi/2, then the Taylor series on |r| <= pi/4
 * (the first omitted terms are below 1e-19). */
inline __attribute__((always_inline)) void vsincos(const vd &a, vd &s, vd &c)
{
    vd k = a * INV_PIO2 + ROUNDER;
    vl q = (vl)k;                       /* low bits: the quadrant */
    k = k - ROUNDER;
    vd r = a - k * PIO2_1;
    r = r - k * PIO2_2;
    r = r - k * PIO2_3;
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

/*
 * Amplitudes of the nb (<= FBLOCK) frequencies freq[0..nb-1] into amp.
 * fc is freq[0] * TWOPI: the seed angle of sample i is fc * t[i], as in
 * the direct sum; each following frequency turns the phase by the
 * sample's step (cd, sd).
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

    const bool exact_libm = fc * kp.tmax >= VEC_ANGLE_MAX;
    const int npad = (int)kp.t.size();
    for (int i = 0; i < npad; i += TILE) {
        vd c[U], s[U], y[U], cd[U], sd[U];
        for (int u = 0; u < U; u++) {
            const int o = i + u * W;
            vd a;
            load(a, &kp.t[o]);
            a = a * fc;
            if (exact_libm) {
                for (int l = 0; l < W; l++) {
                    s[u][l] = std::sin(a[l]);
                    c[u][l] = std::cos(a[l]);
                }
            } else {
                vsincos(a, s[u], c[u]);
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

    const double n = kp.n;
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

/*
 * All npts amplitudes into amp, the blocks of frequencies shared among the
 * cores.  The calling thread works too and, once the spectrum has taken
 * more than a second, reports how far it has got about once a second.
 */
void ft_all(const Kept &kp, const double *freq, int npts, double *amp)
{
    const int nblocks = (npts + FBLOCK - 1) / FBLOCK;
    std::atomic<int> next{0}, done{0};
    auto work = [&](bool report) {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        auto last = start;
        for (;;) {
            const int b = next.fetch_add(1);
            if (b >= nblocks)
                break;
            const int k0 = b * FBLOCK;
            ft_block(kp, freq[k0] * TWOPI, std::min(FBLOCK, npts - k0), amp + k0);
            const int ndone = done.fetch_add(1) + 1;
            if (report) {
                const auto now = clock::now();
                if (now - last >= std::chrono::seconds(1)) {
                    std::printf("FT %d%% done\n", (int)(100.0 * ndone / nblocks));
                    std::fflush(stdout);
                    last = now;
                }
            }
        }
    };

    /* Small spectra are not worth starting threads for. */
    unsigned nthreads = std::thread::hardware_concurrency();
    if (nthreads == 0 || (double)npts * kp.n < 2.0e6)
        nthreads = 1;
    nthreads = std::min<unsigned>(nthreads, (unsigned)nblocks);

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

/*
 * Why the curve has no meaningful spectrum, or nullptr.  Looks at the data
 * without changing it; sum is the sum of all values, in sample order.
 */
const char *refusal(const double *t, const double *y, int npts, double *sum)
{
    if (npts < 2)
        return "fewer than two samples";
    if (bc.select < 0 || bc.select >= (int)d.del.size() ||
        (int)d.del[bc.select].size() < npts)
        return "no such curve";

    const double t0 = t[0];
    double tmax = 0.0;
    *sum = 0.0;
    for (int i = 0; i < npts; i++) {
        const double ti = t[i] - t0;
        if (!std::isfinite(ti))
            return "a time is not a finite number";
        tmax = std::max(tmax, std::fabs(ti));
        *sum += y[i];
    }
    const double span = t[npts - 1] - t0;
    if (!(span > 0.0))
        return "time span is not positive";
    const double fstep = (1.0 / span) * 0.5;
    if (!std::isfinite(2.0 * npts * fstep * TWOPI * tmax))
        return "time span too short for the frequency grid";

    const double m = *sum / npts;
    if (m == 0.0 || !std::isfinite(m))
        return "mean is zero or not finite";
    /* Bounded deviations keep every amplitude finite. */
    for (int i = 0; i < npts; i++)
        if (!(std::fabs(y[i] / m - 1.0) <= 1.0e150))
            return "values too large against the mean";

    const std::vector<int> &del = d.del[bc.select];
    if (std::none_of(del.begin(), del.begin() + npts, [](int mark) { return mark == PRESENT; }))
        return "every sample is deleted";
    return nullptr;
}

} // namespace

int ask_dft(void)
{
    if (bc.kindofdisplay != TRANSFORMED) {
        mesg("You must switch display to TRANSFORMED mode first");
        return 0;
    }
    do_dft();
    return 1;
}

/* Spectrum of curve j from its reduced values, shown at once. */
static void transform_curve(int j)
{
    bc.select = j;
    d.transform[j] = HAS_SPECTRUM;
    copy_array(d.r_ft[j].data(), d.r_red[j].data());
    dft(d.t.data(), d.r_ft[j].data(), d.nr);
    copy_array(d.r[j].data(), d.r_ft[j].data());
}

void do_dft(void)
{
    std::puts("FTing");
    if (bc.select < 0) {
        for (int j = 0; j < d.nc; j++)
            transform_curve(j);
        bc.select = bc.oselect;
    } else {
        std::puts("FTing curve X");
        transform_curve(bc.select);
    }
    d.transforming = 1;
}

void dft(double *t, double *y, int npts)
{
    std::vector<double> amp;    /* the working block: one amplitude each */
    try {
        amp.assign(npts > 0 ? npts : 0, 0.0);
    } catch (const std::bad_alloc &) {
        std::puts("Not enough memory for computing FTs");
        return;
    }
    std::puts("In FT routine");

    double sum = 0.0;
    if (const char *why = refusal(t, y, npts, &sum)) {
        std::printf("FT of curve %d refused: %s\n", bc.select, why);
        std::fflush(stdout);
        return;
    }

    const std::vector<int> &del = d.del[bc.select];
    const int nkept = (int)std::count_if(del.begin(), del.begin() + npts,
                                         [](int mark) { return mark == PRESENT; });
    Kept kp;
    try {
        const size_t npad = (size_t)(nkept + TILE - 1) / TILE * TILE;
        kp.t.assign(npad, 0.0);
        kp.y.assign(npad, 0.0);
        kp.cd.assign(npad, 1.0);
        kp.sd.assign(npad, 0.0);
        if ((int)d.freq.size() < npts)
            d.freq.resize(npts, 0.0);
    } catch (const std::bad_alloc &) {
        std::puts("Not enough memory for computing FTs");
        return;
    }

    /* Rebase the times and take the mean of every sample, deleted or not. */
    const double t0 = t[0];
    sum = 0.0;
    for (int i = 0; i < npts; i++) {
        sum += y[i];
        t[i] = t[i] - t0;
    }
    const double m = sum / npts;
    for (int i = 0; i < npts; i++)
        y[i] = y[i] / m - 1.0;

    const double span = t[npts - 1] - t[0];
    const double fstep = (1.0 / span) * 0.5;
    double f = fstep;
    for (int k = 0; k < npts; k++) {
        d.freq[k] = f;
        f = f + fstep;
    }

    kp.n = nkept;
    for (int i = 0, o = 0; i < npts; i++) {
        if (del[i] != PRESENT)
            continue;
        const double step = (fstep * TWOPI) * t[i];
        kp.t[o] = t[i];
        kp.y[o] = y[i];
        kp.cd[o] = std::cos(step);
        kp.sd[o] = std::sin(step);
        kp.tmax = std::max(kp.tmax, std::fabs(t[i]));
        o++;
    }

    ft_all(kp, d.freq.data(), npts, amp.data());

    for (int k = 0; k < npts; k++)
        y[k] = amp[k] * 1000000.0;
}
