/*
 * eclipses.h - synthetic light curves of an eclipsing binary for the
 * timing tests: a known ephemeris, two eclipses a cycle (the secondary
 * at phase 0.5), white noise, nights with gaps.
 *
 * The eclipses' shapes: "total" has a flat bottom over half its width and
 * straight walls; "partial" is 1 - |x|^1.5, a rounded V.  x is the time
 * from mid-eclipse over half the eclipse's width.
 */
#ifndef TESTS_TIMING_ECLIPSES_H
#define TESTS_TIMING_ECLIPSES_H

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

enum class Shape { total, partial };

struct Binary {
    double t0 = 2460000.3, period = 0.71373, q = 0.0;
    double width = 0.1;                 /* whole eclipse, days */
    double depth1 = 0.4, depth2 = 0.15; /* primary, secondary */
    Shape shape = Shape::partial;

    double when(double cycle) const { return t0 + cycle * (period + cycle * q); }
};

inline double profile(Shape s, double x)
{
    const double a = std::fabs(x);
    if (a >= 1.0)
        return 0.0;
    if (s == Shape::partial)
        return 1.0 - std::pow(a, 1.5);
    constexpr double flat = 0.5;
    return a < flat ? 1.0 : (1.0 - a) / (1.0 - flat);
}

/* Relative flux at time t. */
inline double flux(const Binary &b, double t)
{
    const double E = std::round((t - b.t0) / b.period);
    double f = 1.0;
    for (double k = E - 1.0; k <= E + 1.0; k += 0.5) {
        const double depth = k == std::floor(k) ? b.depth1 : b.depth2;
        f -= depth * profile(b.shape, (t - b.when(k)) / (0.5 * b.width));
    }
    return f;
}

struct Curve {
    std::vector<double> t, y;
};

/* Samples every `cadence` days (jittered by a fifth of it) over the given
 * nights [start, end), flux plus noise of standard deviation sigma. */
inline Curve observe(const Binary &b, const std::vector<std::pair<double, double>> &nights,
                     double cadence, double sigma, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    std::uniform_real_distribution<double> jitter(-0.1 * cadence, 0.1 * cadence);
    Curve c;
    for (const auto &night : nights)
        for (double t = night.first; t < night.second; t += cadence) {
            const double ti = t + jitter(rng);
            c.t.push_back(ti);
            c.y.push_back(flux(b, ti) + (sigma > 0.0 ? noise(rng) : 0.0));
        }
    return c;
}

/* A campaign of 14 nights of 0.32 d, one lost to clouds, starting at
 * JD 2460000.0, plus the gaps and cuts the tests name. */
inline std::vector<std::pair<double, double>> campaign()
{
    std::vector<std::pair<double, double>> nights;
    for (int k = 0; k < 14; k++)
        if (k != 5)
            nights.push_back({2460000.0 + k + 0.04 * (k % 3), 2460000.32 + k + 0.04 * (k % 3)});
    return nights;
}

/* The curve with the samples of [a, b) taken out. */
inline Curve cut(const Curve &c, double a, double b)
{
    Curve out;
    for (std::size_t i = 0; i < c.t.size(); i++)
        if (c.t[i] < a || c.t[i] >= b)
            out.t.push_back(c.t[i]), out.y.push_back(c.y[i]);
    return out;
}

#endif
