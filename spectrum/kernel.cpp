/*
 * kernel.cpp - the spreading kernel and its pieces (see kernel.h).
 *
 * Each tap's piece is the polynomial interpolating the kernel at the
 * KERNEL_DEGREE + 1 Chebyshev points of x in [-1, 1], found in long
 * double by divided differences and turned into powers of x for Horner's
 * rule: the kernel is then evaluated without one exp per tap, as
 * Barnett, Magland & af Klinteberg (2019) do in their library.
 */
#include "kernel.h"

#include <cmath>

namespace spectrum {
namespace detail {
namespace {

constexpr long double PI_L = 3.141592653589793238462643383279502884L;

long double es_kernel_l(long double z)
{
    if (std::fabs(z) >= 1.0L)
        return z * z == 1.0L ? std::exp(-(long double)KERNEL_BETA) : 0.0L;
    return std::exp((long double)KERNEL_BETA * (std::sqrt(1.0L - z * z) - 1.0L));
}

/* Powers-of-x coefficients of the polynomial through (x[i], f[i]). */
std::vector<long double> interpolant(const std::vector<long double> &x,
                                     std::vector<long double> f)
{
    const std::size_t n = x.size();
    for (std::size_t j = 1; j < n; j++)            /* Newton's divided differences */
        for (std::size_t i = n - 1; i >= j; i--)
            f[i] = (f[i] - f[i - 1]) / (x[i] - x[i - j]);
    std::vector<long double> p(n, 0.0L);           /* Horner on the Newton form */
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t k = n - 1; k > 0; k--)
            p[k] = p[k - 1] - p[k] * x[i];
        p[0] = f[i] - p[0] * x[i];
    }
    return p;
}

} // namespace

double es_kernel(double z)
{
    return (double)es_kernel_l(z);
}

std::vector<double> kernel_taps()
{
    const int npts = KERNEL_DEGREE + 1;
    const long double half_w = KERNEL_W / 2.0L;
    std::vector<long double> x(npts), f(npts);
    std::vector<double> c(SPREAD_ALIGN * SPREAD_TABLE, 0.0);
    for (int l = 0; l < KERNEL_W; l++) {
        for (int i = 0; i < npts; i++) {
            x[i] = std::cos(PI_L * (i + 0.5L) / npts);
            const long double d = (x[i] + 1.0L) / 2.0L;
            f[i] = es_kernel_l((l + d - half_w) / half_w);
        }
        const std::vector<long double> p = interpolant(x, f);
        for (std::size_t s = 0; s < SPREAD_ALIGN; s++)
            for (int j = 0; j < npts; j++)
                c[s * SPREAD_TABLE + j * SPREAD_POINTS + l + s] = (double)p[j];
    }
    return c;
}

} // namespace detail
} // namespace spectrum
