/*
 * transform.cpp - the spectrum's sums by a type-1 non-uniform FFT.
 *
 * transform_sums(t, y, n, g, freq, amp)
 *   Given  t, y   n samples: times (rebased by the caller) and values
 *          g      the grid; freq its nf frequencies (frequencies(g)),
 *                 cycles per unit of t
 *   Returns amp   amp[k] = (2/n) |sum_i y[i] exp(i TWOPI freq[k] t[i])|,
 *                 to about 1e-12 of sum |y| / n
 *
 * With theta_i = TWOPI df t[i] and the centre frequency fc = f0 + K df,
 * K = nf/2, the sum at f0 + k df is
 *     sum_i c_i exp(i m theta_i),  c_i = y[i] exp(i TWOPI fc t[i]),
 * for the integer modes m = k - K: a type-1 non-uniform FFT.  Each c_i is
 * spread onto a uniform grid of M >= 2 nf points of [0, 2 pi) with the
 * "exponential of semicircle" kernel exp(beta (sqrt(1 - z^2) - 1)), the
 * grid goes through one FFT, and each mode is divided by the kernel's
 * Fourier transform, which is found by Gauss-Legendre quadrature (Barnett,
 * Magland & af Klinteberg 2019, SIAM J. Sci. Comput. 41, C479, eqs. 1.3,
 * 3.1 and section 3.1.2).
 *
 * A grid built by repeated addition drifts from f0 + k df by delta_k (at a
 * million steps by some 1e-5 of a step, which would cost 3e-8 of the
 * amplitude).  With u_i = t[i] - tc, tc the middle of the times,
 *     exp(i TWOPI delta_k t) = exp(i TWOPI delta_k tc)
 *                            * (1 + i a u - (a u)^2 / 2 + ...), a = TWOPI delta_k,
 * so two more transforms, of the strengths c_i u_i and c_i u_i^2, correct
 * the drift to second order (the phase factor drops out of the amplitude).
 * They are done only when the drift matters.
 */
#include "sums.h"

#include <fftw3.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace spectrum {
namespace detail {
namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double TRUE_TWOPI = 2.0 * PI;   /* the period of the transform's modes */

/* Kernel width in grid points and shape, for an oversampling of 2: the
 * error is near 10^-(KERNEL_W - 1) of sum |c| (Barnett et al., eq. 3.2 and
 * the choice beta = 2.30 w of section 3.1.1). */
constexpr int KERNEL_W = 13;
constexpr double KERNEL_BETA = 2.30 * KERNEL_W;
constexpr std::size_t OVERSAMPLING = 2;

/* A drift term whose largest phase is below this is left out. */
constexpr double DRIFT_PHASE_NEGLIGIBLE = 1e-14;

/* Modes between exact seedings of the rotations in the deconvolution. */
constexpr std::size_t RESEED = 256;

/* FFTW's planner is not thread-safe; its execution is. */
std::mutex planner_mutex;

/* The grids are aligned to large pages and, where the system lends them
 * on request, backed by them: a million-point grid then costs a few dozen
 * page faults instead of tens of thousands. */
constexpr std::size_t LARGE_PAGE = 2u << 20;

struct Free {
    void operator()(fftw_complex *p) const { std::free(p); }
};
using Buffer = std::unique_ptr<fftw_complex[], Free>;

/* m complex zeros. */
Buffer alloc_grid(std::size_t m)
{
    const std::size_t bytes = (m * sizeof(fftw_complex) + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
    void *p = std::aligned_alloc(LARGE_PAGE, bytes);
    if (!p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, bytes, MADV_HUGEPAGE);   /* only a hint: fine if refused */
#endif
    fftw_complex *c = static_cast<fftw_complex *>(p);
    std::fill(&c[0][0], &c[0][0] + 2 * m, 0.0);
    return Buffer(c);
}

/* Smallest m >= n whose only prime factors are 2, 3 and 5. */
std::size_t nice_size(std::size_t n)
{
    for (std::size_t m = std::max<std::size_t>(n, 2);; m++) {
        std::size_t r = m;
        for (std::size_t p : {2u, 3u, 5u})
            while (r % p == 0)
                r /= p;
        if (r == 1)
            return m;
    }
}

/* Gauss-Legendre nodes and weights on [0, 1] of a rule of q (even) points
 * on [-1, 1]: the positive half.  Newton's method on the three-term
 * recurrence of the Legendre polynomials. */
void gauss_legendre_half(int q, std::vector<double> &z, std::vector<double> &wt)
{
    z.clear();
    wt.clear();
    for (int i = 1; i <= q / 2; i++) {
        double x = std::cos(PI * (i - 0.25) / (q + 0.5));
        double dp = 0.0;
        for (int it = 0; it < 100; it++) {
            double p0 = 1.0, p1 = x;
            for (int l = 2; l <= q; l++) {
                const double p2 = ((2 * l - 1) * x * p1 - (l - 1) * p0) / l;
                p0 = p1;
                p1 = p2;
            }
            dp = q * (x * p1 - p0) / (x * x - 1.0);
            const double dx = p1 / dp;
            x -= dx;
            if (std::fabs(dx) < 1e-16)
                break;
        }
        z.push_back(x);
        wt.push_back(2.0 / ((1.0 - x * x) * dp * dp));
    }
}

double kernel(double z)
{
    return std::exp(KERNEL_BETA * (std::sqrt(1.0 - z * z) - 1.0));
}

/*
 * 1 / (Fourier transform of the kernel) at the modes 0..mmax, in the
 * units that turn a grid mode into the sum: (w/2) int_{-1}^{1} phi(z)
 * cos(m alpha z) dz, alpha = pi w / M.  The cosines advance by rotation,
 * seeded exactly every RESEED modes.
 */
std::vector<double> deconvolution(std::size_t mmax, std::size_t M)
{
    std::vector<double> z, wt;
    gauss_legendre_half(4 * KERNEL_W + 8, z, wt);
    const double alpha = PI * KERNEL_W / (double)M;
    std::vector<double> sum(mmax + 1, 0.0);
    for (std::size_t q = 0; q < z.size(); q++) {
        const double weight = 2.0 * wt[q] * kernel(z[q]) * (KERNEL_W / 2.0);
        const double step = alpha * z[q];
        const double cs = std::cos(step), sn = std::sin(step);
        double c = 1.0, s = 0.0;
        for (std::size_t m = 0; m <= mmax; m++) {
            if (m % RESEED == 0) {
                c = std::cos(step * (double)m);
                s = std::sin(step * (double)m);
            }
            sum[m] += weight * c;
            const double cn = c * cs - s * sn;
            s = s * cs + c * sn;
            c = cn;
        }
    }
    for (double &v : sum)
        v = 1.0 / v;
    return sum;
}

} // namespace

void transform_sums(const double *t, const double *y, std::size_t n, const Grid &g,
                    const double *freq, double *amp)
{
    const std::size_t nf = g.nf;
    const std::size_t K = nf / 2;                  /* modes m = k - K */
    const std::size_t M = nice_size(std::max<std::size_t>(OVERSAMPLING * nf, 2 * KERNEL_W));
    const double fc = g.f0 + (double)K * g.df;

    /* The drift of the grid from f0 + k df, and how many Taylor terms it needs. */
    double tlo = t[0], thi = t[0];
    for (std::size_t i = 0; i < n; i++) {
        tlo = std::min(tlo, t[i]);
        thi = std::max(thi, t[i]);
    }
    const double tc = 0.5 * (tlo + thi), umax = 0.5 * (thi - tlo);
    std::vector<double> drift(nf);
    double dmax = 0.0;
    for (std::size_t k = 0; k < nf; k++) {
        drift[k] = TWOPI * ((freq[k] - g.f0) - (double)k * g.df);
        dmax = std::max(dmax, std::fabs(drift[k]));
    }
    const double phase = dmax * umax;
    const int nterms = phase < DRIFT_PHASE_NEGLIGIBLE                      ? 1
                       : phase * phase / 2 < DRIFT_PHASE_NEGLIGIBLE       ? 2
                                                                          : 3;

    /* Spread c_i u_i^p, p < nterms, onto grids padded by KERNEL_W on each
     * side, then fold the padding round. */
    const std::size_t pad = KERNEL_W;
    std::vector<Buffer> grids;
    for (int p = 0; p < nterms; p++)
        grids.push_back(alloc_grid(M + 2 * pad));
    const double per_point = (double)M / TRUE_TWOPI;
    const double half_w = KERNEL_W / 2.0;
    double ker[KERNEL_W];
    for (std::size_t i = 0; i < n; i++) {
        double x = std::fmod((g.df * TWOPI) * t[i], TRUE_TWOPI);
        if (x < 0.0)
            x += TRUE_TWOPI;
        const double s = x * per_point;            /* in grid points, [0, M] */
        const double first = std::ceil(s - half_w);
        for (int l = 0; l < KERNEL_W; l++) {
            const double z = (first + l - s) / half_w;
            ker[l] = std::fabs(z) < 1.0 ? kernel(z) : 0.0;
        }
        const double a = (fc * TWOPI) * t[i];
        std::complex<double> c = y[i] * std::complex<double>(std::cos(a), std::sin(a));
        const std::size_t o = (std::size_t)((long long)first + (long long)pad);
        const double u = t[i] - tc;
        for (int p = 0; p < nterms; p++) {
            double *gp = &grids[p][o][0];
            const double cr = c.real(), ci = c.imag();
            for (int l = 0; l < KERNEL_W; l++) {
                gp[2 * l] += cr * ker[l];
                gp[2 * l + 1] += ci * ker[l];
            }
            c *= u;
        }
    }
    for (int p = 0; p < nterms; p++) {
        fftw_complex *gp = grids[p].get();
        for (std::size_t j = 0; j < pad; j++) {
            for (int r = 0; r < 2; r++) {
                gp[pad + M - pad + j][r] += gp[j][r];       /* below 0 */
                gp[pad + j][r] += gp[pad + M + j][r];       /* at M and above */
            }
        }
    }

    fftw_plan plan;
    {
        std::lock_guard<std::mutex> lock(planner_mutex);
        plan = fftw_plan_dft_1d((int)M, grids[0].get() + pad, grids[0].get() + pad,
                                FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    if (!plan)
        throw std::bad_alloc();
    for (int p = 0; p < nterms; p++)
        fftw_execute_dft(plan, grids[p].get() + pad, grids[p].get() + pad);
    {
        std::lock_guard<std::mutex> lock(planner_mutex);
        fftw_destroy_plan(plan);
    }

    const std::vector<double> deconv = deconvolution(std::max(K, nf - K), M);
    const double scale = 2.0 / (double)n;
    for (std::size_t k = 0; k < nf; k++) {
        const long long m = (long long)k - (long long)K;
        const std::size_t idx = pad + (std::size_t)(m < 0 ? m + (long long)M : m);
        const double dc = deconv[(std::size_t)std::llabs(m)];
        std::complex<double> sum(grids[0][idx][0], grids[0][idx][1]);
        if (nterms > 1) {
            const std::complex<double> f1(grids[1][idx][0], grids[1][idx][1]);
            sum += std::complex<double>(0.0, drift[k]) * f1;
        }
        if (nterms > 2) {
            const std::complex<double> f2(grids[2][idx][0], grids[2][idx][1]);
            sum -= 0.5 * drift[k] * drift[k] * f2;
        }
        amp[k] = scale * dc * std::abs(sum);
    }
}

} // namespace detail
} // namespace spectrum
