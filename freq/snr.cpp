/*
 * snr.cpp - signal to noise of the frequencies found.
 *
 * box_width(s, g)
 *   Given  s  the samples, g  the grid searched
 *   Returns the width of the noise box, cycles per time unit: 2 cycles per
 *           day when the times are Julian Dates (t[0] between 2,400,000
 *           and 2,500,000, so the unit is the day), else 1/20 of the range
 *           of g.
 *
 * noise_at(g, amps, f, box, win, lines)
 *   Given  g, amps  a residual spectrum on its grid (points f0 + k df)
 *          f        frequency, box  width of the box (cycles per time unit)
 *          win      the windows at offsets k df (may be empty)
 *          lines    the terms fitted before amps was taken (may be empty)
 *   Returns the mean amplitude of amps over the grid points within box/2
 *           of f (the nearest point when none is): the noise level of
 *           Breger et al. (1993, A&A 271, 482).  With windows and lines,
 *           the points where the windows of some line, centred on it,
 *           reach sqrt(W^2 + W1^2) > W_CUT are left out; when fewer than a
 *           quarter of the box's points remain, the quarter least touched
 *           by the windows is taken.
 *
 *   Why: the fit of a line takes out, with the line, the part of the
 *   noise that its sinusoid (amplitude and phase: the window W) and its
 *   frequency (the slope window W1) can absorb, which is largest where
 *   the line's window patterns (its peak and aliases) lie.  On gapped
 *   data the plain mean of the box then reads the noise some 20 % low and
 *   the S/N as much too high.  Away from the patterns the residual
 *   spectrum keeps the noise: measured on single-site runs, the estimate
 *   is some 5 % below the noise around a line.  The spectrum before the
 *   fit is no better: there the line's own sidelobes, W times its
 *   amplitude, lift the mean by far more for a strong line.
 *
 * set_snr(terms, g, amps, box, win)
 *   Sets each term's snr to amp / noise_at(its frequency), the lines being
 *   the terms.
 */
#include "freq/freq.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace freq {

namespace {
constexpr double DAY_BOX = 2.0;             /* cycles per day */
constexpr double RANGE_FRACTION = 1.0 / 20.0;
constexpr double JD_FIRST = 2400000.0;      /* Julian Dates of the last */
constexpr double JD_LAST = 2500000.0;       /* centuries and the next */
constexpr double W_CUT = 0.2;
constexpr double MIN_SHARE = 0.25;          /* of the box's points */

/* The highest reach sqrt(W^2 + W1^2) of the lines' windows at nu,
 * interpolated between the offsets k df. */
double window_of_lines(double nu, double df, const Windows &win, const std::vector<Term> &lines)
{
    double high = 0.0;
    const std::size_t size = std::min(win.plain.size(), win.slope.size());
    for (const Term &l : lines) {
        const double x = std::fabs(nu - l.f) / df;
        const double k = std::floor(x);
        if (k + 1.0 >= (double)size)
            continue;
        const std::size_t i = (std::size_t)k;
        const double a = std::hypot(win.plain[i], win.slope[i]);
        const double b = std::hypot(win.plain[i + 1], win.slope[i + 1]);
        high = std::max(high, a + (x - k) * (b - a));
    }
    return high;
}
} // namespace

double box_width(const Series &s, const spectrum::Grid &g)
{
    if (s.n > 0 && s.t[0] >= JD_FIRST && s.t[0] <= JD_LAST)
        return DAY_BOX;
    const double range = g.nf > 1 ? (g.nf - 1) * g.df : g.df;
    return range * RANGE_FRACTION;
}

double noise_at(const spectrum::Grid &g, const std::vector<double> &amps, double f,
                double box, const Windows &win, const std::vector<Term> &lines)
{
    if (g.nf == 0 || amps.size() < g.nf || !(g.df > 0.0))
        return 0.0;
    const double last = (double)(g.nf - 1);
    const double lo = std::clamp(std::floor((f - 0.5 * box - g.f0) / g.df), 0.0, last);
    const double hi = std::clamp(std::ceil((f + 0.5 * box - g.f0) / g.df), 0.0, last);
    std::vector<std::pair<double, double>> points;   /* (window, amplitude) */
    for (std::size_t k = (std::size_t)lo; k <= (std::size_t)hi; k++) {
        const double fk = g.f0 + (double)k * g.df;
        if (std::fabs(fk - f) <= 0.5 * box)
            points.emplace_back(window_of_lines(fk, g.df, win, lines), amps[k]);
    }
    if (points.empty()) {
        const double k = std::clamp(std::round((f - g.f0) / g.df), 0.0, last);
        return amps[(std::size_t)k];
    }
    std::size_t clear = 0;
    double sum = 0.0, clear_sum = 0.0;
    for (const auto &p : points) {
        sum += p.second;
        if (p.first <= W_CUT) {
            clear++;
            clear_sum += p.second;
        }
    }
    if (lines.empty() || win.plain.empty())
        return sum / points.size();
    const std::size_t least = std::max<std::size_t>(1, (std::size_t)(MIN_SHARE * points.size()));
    if (clear >= least)
        return clear_sum / clear;
    std::nth_element(points.begin(), points.begin() + (least - 1), points.end());
    sum = 0.0;
    for (std::size_t i = 0; i < least; i++)
        sum += points[i].second;
    return sum / least;
}

void set_snr(std::vector<Term> &terms, const spectrum::Grid &g,
             const std::vector<double> &amps, double box, const Windows &win)
{
    const std::vector<Term> lines = terms;
    for (Term &term : terms) {
        const double noise = noise_at(g, amps, term.f, box, win, lines);
        term.snr = noise > 0.0 ? term.amp / noise : 0.0;
    }
}

} // namespace freq
