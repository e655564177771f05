/*
 * deconvolution.cpp - the factors that undo the kernel's smoothing.
 *
 * deconvolution(mmax, M, scale, team)
 *   Given  mmax     the largest mode |m| needed
 *          M        the length of the FFT grid
 *          scale    a factor of them all
 *          team     the threads to use
 *   Returns f[m], m = 0..mmax: scale / ((w/2) int_{-1}^{1} phi(z) cos(m alpha z) dz),
 *          alpha = pi w / M, phi the kernel: the factor that turns grid
 *          mode m into the sum.
 *
 * The integral is a Gauss-Legendre sum over the nodes z_q of the positive
 * half (the kernel is even; Barnett, Magland & af Klinteberg 2019,
 * section 3.1.2).  Each cos(m alpha z_q) is found directly from two
 * tables, m = hi * SPLIT + lo, by one angle addition from exact values,
 * so the factors are independent of each other: no chain of rotations
 * along m, and they vectorize along lo.
 */
#include "kernel.h"
#include "sums.h"

#include <cmath>
#include <cstring>

namespace spectrum {
namespace detail {
namespace {

constexpr double PI = 3.14159265358979323846;
/* Nodes of the rule (even): with 2 w + 6 the factors agree with a rule of
 * 120 points to 1e-15, fewer lose digits fast (28: 1.5e-12). */
constexpr int QUADRATURE_POINTS = 2 * KERNEL_W + 6;
constexpr std::size_t SPLIT = 256;                     /* modes per table row */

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

typedef double v4 __attribute__((vector_size(4 * sizeof(double))));

/* row[lo] = sum_q weight[q] cos((hi SPLIT + lo) alpha z_q), lo < SPLIT, from
 * the tables of the cosines and sines (c: weight[q] cos(hi SPLIT alpha z_q),
 * s: the same with sin; cl, sl: cos and sin of lo alpha z_q), four at a
 * time. */
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void table_row(std::size_t nq, const double *c, const double *s, const double *cl,
               const double *sl, double *row)
{
    static_assert(SPLIT % 4 == 0, "whole vectors");
    v4 acc[SPLIT / 4] = {}, a, b;
    for (std::size_t q = 0; q < nq; q++) {
        for (std::size_t v = 0; v < SPLIT / 4; v++) {
            std::memcpy(&a, cl + q * SPLIT + 4 * v, sizeof a);
            std::memcpy(&b, sl + q * SPLIT + 4 * v, sizeof b);
            acc[v] += c[q] * a - s[q] * b;
        }
    }
    std::memcpy(row, acc, sizeof acc);
}

} // namespace

Array<double> deconvolution(std::size_t mmax, std::size_t M, double scale, Team &team)
{
    std::vector<double> z, wt;
    gauss_legendre_half(QUADRATURE_POINTS, z, wt);
    const std::size_t nq = z.size();
    const double alpha = PI * KERNEL_W / (double)M;
    const std::size_t rows = mmax / SPLIT + 1;

    /* weight[q]; cos and sin of lo * alpha z_q and of hi * SPLIT * alpha z_q */
    std::vector<double> weight(nq), clo(nq * SPLIT), slo(nq * SPLIT), chi(rows * nq), shi(rows * nq);
    for (std::size_t q = 0; q < nq; q++) {
        weight[q] = 2.0 * wt[q] * es_kernel(z[q]) * (KERNEL_W / 2.0);
        const double step = alpha * z[q];
        for (std::size_t lo = 0; lo < SPLIT; lo++) {
            clo[q * SPLIT + lo] = std::cos(step * (double)lo);
            slo[q * SPLIT + lo] = std::sin(step * (double)lo);
        }
        for (std::size_t hi = 0; hi < rows; hi++) {
            chi[hi * nq + q] = weight[q] * std::cos(step * (double)(hi * SPLIT));
            shi[hi * nq + q] = weight[q] * std::sin(step * (double)(hi * SPLIT));
        }
    }

    Array<double> f(rows * SPLIT);     /* its pages first touched by the team */
    for_blocks(team, rows, 1, [&](std::size_t hi, std::size_t) {
        double *row = &f[hi * SPLIT];
        table_row(nq, &chi[hi * nq], &shi[hi * nq], clo.data(), slo.data(), row);
        for (std::size_t lo = 0; lo < SPLIT && hi * SPLIT + lo <= mmax; lo++)
            row[lo] = 1.0 / row[lo] * scale;
    });
    f.resize(mmax + 1);
    return f;
}

} // namespace detail
} // namespace spectrum
