/*
 * ephemeris.cpp - cycle numbers and O-C against T(E) = t0 + P E + q E^2.
 *
 * predicted(e, cycle)
 *   Given  e the ephemeris (time unit; q in time unit per cycle^2), E
 *   Returns T(E).
 *
 * cycle_of(e, time, step)
 *   Given  e, a time, step 1 (primary minima) or 0.5 (secondary too)
 *   Returns the multiple of step nearest the E with T(E) = time, that E
 *           found by fixed-point steps E = (time - t0 - q E^2) / P from
 *           the linear one (enough while q E is small beside P, as it is
 *           for any ephemeris that still counts cycles).  Throws Error for
 *           a period or step that is not a positive finite number.
 *
 * o_minus_c(e, time, n, step, cycle, o_c)
 *   Given  n times; Returns cycle[i] = cycle_of(time[i]) and
 *          o_c[i] = time[i] - T(cycle[i]), time unit.
 */
#include "timing/timing.h"

namespace timing {

namespace {
constexpr int QUADRATIC_STEPS = 4;
}

double predicted(const Ephemeris &e, double cycle)
{
    return e.t0 + cycle * (e.period + cycle * e.q);
}

double cycle_of(const Ephemeris &e, double time, double step)
{
    if (!(e.period > 0.0 && std::isfinite(e.period)))
        throw Error("the period must be a positive number");
    if (!(step > 0.0 && std::isfinite(step)))
        throw Error("the cycle step must be a positive number");
    double E = (time - e.t0) / e.period;
    for (int k = 0; k < QUADRATIC_STEPS && e.q != 0.0; k++)
        E = (time - e.t0 - e.q * E * E) / e.period;
    return std::round(E / step) * step;
}

void o_minus_c(const Ephemeris &e, const double *time, std::size_t n, double step,
               double *cycle, double *o_c)
{
    for (std::size_t i = 0; i < n; i++) {
        cycle[i] = cycle_of(e, time[i], step);
        o_c[i] = time[i] - predicted(e, cycle[i]);
    }
}

} // namespace timing
