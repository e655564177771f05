/*
 * vsincos.h - sine and cosine of W angles at once, for the inner loops of
 * the direct sums and of the transform's preparation.
 *
 * vsincos(a, lo, s, c)        |a| < SHORT_ANGLE_MAX
 * vsincos_long(a, lo, s, c)   |a| < LONG_ANGLE_MAX
 *   Given  a, lo  W angles a + lo, radians, lo far below the last place of a
 *   Returns s, c  their sines and cosines, to a few units in the last place
 *                 of the reduced angle (the angle itself is taken as exact)
 * Beyond LONG_ANGLE_MAX the caller uses the C library.
 *
 * The angle is reduced by pi/2 in pieces (Cody & Waite 1980): n * piece is
 * exact while n has few enough bits, and each subtraction is exact while
 * the remainder is still dominated by the next piece, so the reduction is
 * exact up to its last rounding.  Then a Taylor polynomial on |r| <= pi/4.
 */
#ifndef SPECTRUM_VSINCOS_H
#define SPECTRUM_VSINCOS_H

#include <cstring>

namespace spectrum {
namespace detail {

constexpr int W = 8;         /* angles in one vector */

typedef double vd __attribute__((vector_size(W * sizeof(double))));
typedef long long vl __attribute__((vector_size(W * sizeof(long long))));

constexpr double INV_PIO2 = 0x1.45f306dc9c883p-1;
constexpr double ROUNDER = 0x1.8p52;   /* adding it rounds to an integer */

/* pi/2 in three pieces; the first has 31 bits, so n * PIO2_1 is exact for
 * n < 2^22 quadrants, and the other two products are exact to far below
 * the last place of the remainder there. */
constexpr double PIO2_1 = 0x1.921fb544p+0;
constexpr double PIO2_2 = 0x1.0b4611a6p-34;
constexpr double PIO2_3 = 0x1.3198a2ep-69;
/* Largest angle reduced that way: n below 2^22 (n <= 2^22 * 1.5 * 2/pi). */
constexpr double SHORT_ANGLE_MAX = 4194304.0 * 1.5;

/* pi/2 in five pieces of 21 bits (to 2^-107): n * piece is exact for
 * n < 2^32, so long angles are reduced to the last rounding too. */
constexpr double PIO2_L1 = 0x1.921fbp+0;
constexpr double PIO2_L2 = 0x1.5110bp-22;
constexpr double PIO2_L3 = 0x1.18469p-44;
constexpr double PIO2_L4 = 0x1.13198p-65;
constexpr double PIO2_L5 = 0x1.45c06p-86;
/* Largest angle reduced that way (n below 2^31).  Beyond it the angle
 * itself is only known to a micro-radian; libm takes over. */
constexpr double LONG_ANGLE_MAX = 2147483648.0 * 1.5;

/* Vectors are passed by reference only: their by-value ABI differs
 * between the instruction sets the kernels are built for. */
inline __attribute__((always_inline)) void load(vd &v, const double *p)
{
    std::memcpy(&v, p, sizeof v);
}

inline __attribute__((always_inline)) void store(double *p, const vd &v)
{
    std::memcpy(p, &v, sizeof v);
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

inline __attribute__((always_inline)) void vsincos(const vd &a, const vd &lo, vd &s, vd &c)
{
    vd k = a * INV_PIO2 + ROUNDER;
    vl q = (vl)k;                       /* low bits: the quadrant */
    k = k - ROUNDER;
    vd r = a - k * PIO2_1;
    r = r - k * PIO2_2;
    r = r - k * PIO2_3;
    poly_sincos(r + lo, q, s, c);
}

inline __attribute__((always_inline)) void vsincos_long(const vd &a, const vd &lo, vd &s, vd &c)
{
    vd k = a * INV_PIO2 + ROUNDER;
    vl q = (vl)k;
    k = k - ROUNDER;
    vd r = a - k * PIO2_L1;
    r = r - k * PIO2_L2;
    r = r - k * PIO2_L3;
    r = r - k * PIO2_L4;
    r = r - k * PIO2_L5;
    poly_sincos(r + lo, q, s, c);
}

} // namespace detail
} // namespace spectrum

#endif
