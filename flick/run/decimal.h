/*
 * decimal.h - the short decimals of the light-curve text read fast, for
 * the parser (textparse.cpp), inline so that each field costs no call.
 *
 * scan_decimal(p, end, value)
 *   given:    [p, end), text that starts with a number
 *   returns:  the end of the number, with its value, when it is a decimal
 *             of at most FAST_DIGITS digits without an exponent and a
 *             separator, a line feed or `end` follows it; else nullptr
 *
 * Such a decimal is m / 10^f with m and 10^f exact doubles, and the one
 * correctly rounded division gives the correctly rounded value, the value
 * std::from_chars and strtod give (Clinger's fast path: W. D. Clinger
 * 1990, "How to read floating point numbers accurately", Proc. ACM
 * SIGPLAN PLDI '90, 92-101).
 *
 * The digits are taken eight at a time where eight bytes can be read
 * before `end`: the run of leading digits is found from one 64-bit word
 * and turned into its value by three multiply-and-add steps, each joining
 * neighbouring groups of digits (one digit into two, two into four, four
 * into eight).  Counts of five digits and times of fifteen then cost a
 * few operations each instead of a loop over their characters.
 */
#ifndef FLICK_DECIMAL_H
#define FLICK_DECIMAL_H

#include "textio/textio.h"

#include <cstdint>
#include <cstring>

namespace decimal {

constexpr int FAST_DIGITS = 15;     /* 10^15 < 2^53: the digits fit a double */
constexpr double POW10[FAST_DIGITS + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr std::uint64_t SCALE[9] = {1,      10,      100,      1000,     10000,
                                    100000, 1000000, 10000000, 100000000};

constexpr std::uint64_t ZEROS = 0x3030303030303030ULL;   /* '0' in every byte */
constexpr std::uint64_t ABOVE_NINE = 0x7676767676767676ULL; /* 0x80 - 10 a byte */
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the eight-digit step reads the first byte as the lowest");

/* Always inlined: a call per field would cost as much as the field. */
#define DECIMAL_INLINE inline __attribute__((always_inline))

DECIMAL_INLINE bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

/* The leading digits of the eight bytes at p: their count, and their
 * value in *value.  A byte XOR '0' is 0..9 for a digit alone; adding
 * 0x76 sets the high bit of any other (a carry out of a byte comes only
 * from one already marked, and only marks bytes after it). */
DECIMAL_INLINE int eight_digits(const char *p, std::uint64_t &value)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t x = word ^ ZEROS;
    const std::uint64_t others = ((x + ABOVE_NINE) | x) & HIGH_BITS;
    const int n = others == 0 ? 8 : __builtin_ctzll(others) / 8;
    if (n == 0)
        return 0;
    std::uint64_t d = x << (8 * (8 - n));  /* the digits last; zeros lead */
    d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFULL;
    d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFULL;
    d = (d * 10000 + (d >> 32)) & 0x00000000FFFFFFFFULL;
    value = d;
    return n;
}

/* The run of digits at p (before end) appended to m, `digits` counting
 * them; returns the end of the run.  Stops early, with `digits` past
 * FAST_DIGITS, once the run is too long for the fast path. */
DECIMAL_INLINE const char *digit_run(const char *p, const char *end, std::uint64_t &m,
                                     int &digits)
{
    while (end - p >= 8 && digits <= FAST_DIGITS) {
        std::uint64_t v = 0;
        const int n = eight_digits(p, v);
        m = m * SCALE[n] + v;
        digits += n;
        p += n;
        if (n < 8)
            return p;
    }
    for (; p < end && is_digit(*p) && digits <= FAST_DIGITS; p++, digits++)
        m = m * 10 + static_cast<unsigned>(*p - '0');
    return p;
}

DECIMAL_INLINE const char *scan_decimal(const char *p, const char *end, double &value)
{
    const bool minus = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        p++;
    std::uint64_t m = 0;
    int digits = 0, frac = 0;
    p = digit_run(p, end, m, digits);
    if (p < end && *p == '.') {
        const int whole = digits;
        p = digit_run(p + 1, end, m, digits);
        frac = digits - whole;
    }
    if (digits == 0 || digits > FAST_DIGITS)
        return nullptr;
    if (p < end && *p != '\n' && !textio::is_separator(*p))
        return nullptr;
    double v = static_cast<double>(m);
    if (frac > 0)
        v /= POW10[frac];
    value = minus ? -v : v;
    return p;
}

#undef DECIMAL_INLINE

} // namespace decimal

#endif
