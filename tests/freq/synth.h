/*
 * synth.h - synthetic light curves for the frequency tests: a sum of
 * sinusoids A sin(2 pi (f t + phi)), t from the first sample, plus white
 * noise, sampled as a multi-site campaign with gaps.
 */
#ifndef TESTS_FREQ_SYNTH_H
#define TESTS_FREQ_SYNTH_H

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

struct Mode {
    double f, amp, phase;
};

struct Curve {
    std::vector<double> t, y;
};

/* Three sites a third of a day apart in longitude, each observing six
 * hours a night at a cadence of dt days; every site loses some nights to
 * the weather (a fixed pattern).  t0 is the first time. */
inline std::vector<double> multisite_times(double t0, int nights, double dt)
{
    std::vector<double> t;
    for (int night = 0; night < nights; night++)
        for (int site = 0; site < 3; site++) {
            if ((night * 7 + site * 3) % 5 == 0)
                continue;                       /* clouded out */
            const double start = night + site / 3.0;
            for (double h = 0.0; h < 0.25; h += dt)
                t.push_back(t0 + start + h);
        }
    return t;
}

/* One site observing hours a night for nights nights at a cadence of dt
 * days, from t0. */
inline std::vector<double> single_site_times(double t0, int nights, double hours, double dt)
{
    std::vector<double> t;
    for (int night = 0; night < nights; night++)
        for (double h = 0.0; h < hours / 24.0; h += dt)
            t.push_back(t0 + night + h);
    return t;
}

/* n times drawn uniformly over span days from t0, in order. */
inline std::vector<double> random_times(double t0, double span, std::size_t n, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, span);
    std::vector<double> t(n);
    for (double &x : t)
        x = u(rng);
    std::sort(t.begin(), t.end());
    for (double &x : t)
        x += t0;
    return t;
}

inline Curve synthesise(const std::vector<double> &t, const std::vector<Mode> &modes,
                      double zero, double sigma, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    Curve run;
    run.t = t;
    for (double ti : t) {
        double v = zero;
        for (const Mode &m : modes)
            v += m.amp * std::sin(2.0 * M_PI * (m.f * (ti - t[0]) + m.phase));
        run.y.push_back(v + (sigma > 0.0 ? noise(rng) : 0.0));
    }
    return run;
}

#endif
