/*
 * frequencies.cpp - the frequencies of a grid, and the viewer's grid.
 *
 * frequencies(g)
 *   Given  g  the grid: first frequency f0, step df, nf frequencies, and
 *             whether the grid is built by repeated addition
 *   Returns the nf frequencies in the unit of g (cycles per time unit):
 *           f0 + k*df, or f_0 = f0, f_{k+1} = f_k + df in double precision.
 *
 * viewer_grid(span, nf)
 *   Given  span  the time span T of the samples (> 0), nf the number of
 *                frequencies
 *   Returns the grid (k+1)/(2T), k = 0..nf-1: f0 = df = (1/T)/2, accumulated.
 */
#include "sums.h"

namespace spectrum {

std::vector<double> frequencies(const Grid &g)
{
    std::vector<double> f(g.nf);
    detail::fill_frequencies(g, f.data());
    return f;
}

void detail::fill_frequencies(const Grid &g, double *f)
{
    if (g.accumulated) {
        double fk = g.f0;
        for (std::size_t k = 0; k < g.nf; k++) {
            f[k] = fk;
            fk = fk + g.df;
        }
    } else {
        for (std::size_t k = 0; k < g.nf; k++)
            f[k] = g.f0 + (double)k * g.df;
    }
}

Grid viewer_grid(double span, std::size_t nf)
{
    Grid g;
    g.df = (1.0 / span) * 0.5;
    g.f0 = g.df;
    g.nf = nf;
    g.accumulated = true;
    return g;
}

} // namespace spectrum
