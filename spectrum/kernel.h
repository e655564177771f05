/*
 * kernel.h - the spreading kernel of the non-uniform FFT: the
 * "exponential of semicircle" exp(beta (sqrt(1 - z^2) - 1)) on |z| < 1
 * (Barnett, Magland & af Klinteberg 2019, SIAM J. Sci. Comput. 41, C479,
 * eq. 1.3), and its piecewise polynomial form for fast evaluation.
 */
#ifndef SPECTRUM_KERNEL_H
#define SPECTRUM_KERNEL_H

#include <cstddef>
#include <vector>

namespace spectrum {
namespace detail {

/* Kernel width in grid points and shape, for an oversampling of 2: the
 * error is near 10^-(KERNEL_W - 1) of sum |c| (Barnett et al., eq. 3.2 and
 * the choice beta = 2.30 w of section 3.1.1). */
constexpr int KERNEL_W = 14;
constexpr double KERNEL_BETA = 2.30 * KERNEL_W;
constexpr std::size_t OVERSAMPLING = 2;

/* Each tap is a polynomial of KERNEL_DEGREE in the sample's offset. */
constexpr int KERNEL_DEGREE = 14;

/* A sample's kernel is written to SPREAD_POINTS grid points from a
 * multiple of SPREAD_ALIGN on, its taps shifted by 0..SPREAD_ALIGN-1
 * points within them. */
constexpr std::size_t SPREAD_POINTS = 16;
constexpr std::size_t SPREAD_ALIGN = 2;
static_assert(KERNEL_W + SPREAD_ALIGN - 1 <= SPREAD_POINTS, "the shifted taps fit");
/* Coefficients of one shift: per power, one per point. */
constexpr std::size_t SPREAD_TABLE = (KERNEL_DEGREE + 1) * SPREAD_POINTS;

/* The kernel at z, |z| <= 1. */
double es_kernel(double z);

/*
 * The kernel's taps as polynomials, laid out for spreading:
 * c[s * SPREAD_TABLE + j * SPREAD_POINTS + p] is the coefficient of x^j of
 * the tap at point p for shift s (tap p - s, zero outside the kernel).  For a sample whose first tap lies d in
 * [0, 1) grid points to the right of its support's left end,
 *     es_kernel((l + d - KERNEL_W/2) / (KERNEL_W/2)) = sum_j c[j, tap l] x^j,
 * x = 2d - 1, to about 1e-16 (1.5e-14 at the two outer taps, where the
 * kernel is itself near 1e-14 and not smooth at the end).
 */
std::vector<double> kernel_taps();

} // namespace detail
} // namespace spectrum

#endif
