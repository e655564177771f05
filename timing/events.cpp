/*
 * events.cpp - find_minima(t, y, n, s)
 *   Given  t, y  the n samples, t increasing (time unit)
 *          s     the method, minima or maxima, and where to look:
 *            - with an ephemeris: a window of width s.window (default
 *              DEFAULT_WINDOW of the period) about T(E) for every cycle E
 *              (and E + 1/2 with s.secondary) whose window reaches the
 *              samples; each event gets E and O-C = time - T(E);
 *            - without one, with a width: a window of that width about
 *              each of candidates(); of two events closer than half the
 *              width the one with the smaller error stays;
 *            - with neither: the whole light curve as one window.
 *   Returns the events in time order, and the windows that held samples
 *           but gave no time.  Every window is centred again on its first
 *           time and measured again (the second time stands when it is
 *           found).  Throws Error for a period or width that is not a
 *           positive finite number, or more than MAX_WINDOWS windows.
 */
#include "timing/timing.h"

#include <algorithm>

namespace timing {

namespace {

constexpr double DEFAULT_WINDOW = 0.1;   /* of the period */
constexpr double MAX_WINDOWS = 1e7;

struct Samples {
    const double *t, *y;
    std::size_t n;
};

/* The window of width w about centre, measured, centred again on the
 * time found and measured again; samples the count in the first window. */
Measurement measure_about(const Samples &d, double centre, double w, const Search &s,
                          std::size_t &samples)
{
    auto in_window = [&](double c, std::size_t &first) {
        first = std::lower_bound(d.t, d.t + d.n, c - 0.5 * w) - d.t;
        return (std::size_t)(std::upper_bound(d.t, d.t + d.n, c + 0.5 * w) - d.t) - first;
    };
    std::size_t first = 0;
    samples = in_window(centre, first);
    const Measurement m = measure(d.t + first, d.y + first, samples, s.method, s.maxima);
    if (m.problem)
        return m;
    const std::size_t again = in_window(m.event.time, first);
    const Measurement m2 = measure(d.t + first, d.y + first, again, s.method, s.maxima);
    return m2.problem ? m : m2;
}

void by_ephemeris(const Samples &d, const Search &s, double w, Found &out)
{
    const Ephemeris &e = s.ephemeris;
    const double step = s.secondary ? 0.5 : 1.0;
    const double first = cycle_of(e, d.t[0], step), last = cycle_of(e, d.t[d.n - 1], step);
    if ((last - first) / step > MAX_WINDOWS)
        throw Error("too many cycles within the light curve");
    for (double E = first - step; E <= last + step; E += step) {
        const double centre = predicted(e, E);
        std::size_t samples = 0;
        const Measurement m = measure_about(d, centre, w, s, samples);
        if (m.problem) {
            if (samples > 0)
                out.skipped.push_back({centre, E, samples, m.problem});
            continue;
        }
        Event ev = m.event;
        ev.cycle = E;
        ev.o_c = ev.time - centre;
        out.events.push_back(ev);
    }
}

void by_candidates(const Samples &d, const Search &s, Found &out)
{
    const double w = s.window;
    for (double c : candidates(d.t, d.y, d.n, w, s.maxima)) {
        std::size_t samples = 0;
        const Measurement m = measure_about(d, c, w, s, samples);
        if (m.problem) {
            out.skipped.push_back({c, NAN, samples, m.problem});
            continue;
        }
        if (!out.events.empty() && m.event.time - out.events.back().time < 0.5 * w) {
            if (m.event.sigma < out.events.back().sigma)
                out.events.back() = m.event;
            continue;
        }
        out.events.push_back(m.event);
    }
}

} // namespace

Found find_minima(const double *t, const double *y, std::size_t n, const Search &s)
{
    Found out;
    if (s.window != 0.0 && !(s.window > 0.0 && std::isfinite(s.window)))
        throw Error("the window must be a positive width");
    if (n == 0)
        return out;
    const Samples d{t, y, n};
    if (s.use_ephemeris) {
        const double P = s.ephemeris.period;
        if (!(P > 0.0 && std::isfinite(P)))
            throw Error("the period must be a positive number");
        by_ephemeris(d, s, s.window > 0.0 ? s.window : DEFAULT_WINDOW * P, out);
    } else if (s.window > 0.0) {
        by_candidates(d, s, out);
    } else {
        const Measurement m = measure(t, y, n, s.method, s.maxima);
        if (m.problem)
            out.skipped.push_back({0.5 * (t[0] + t[n - 1]), NAN, n, m.problem});
        else
            out.events.push_back(m.event);
    }
    std::sort(out.events.begin(), out.events.end(),
              [](const Event &a, const Event &b) { return a.time < b.time; });
    return out;
}

} // namespace timing
