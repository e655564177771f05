/*
 * kept.h - the samples that enter the sums: not deleted, time counted from
 * the first sample, with their weights.  Internal to the freq library.
 */
#ifndef FREQ_KEPT_H
#define FREQ_KEPT_H

#include "freq/freq.h"

#include <vector>

namespace freq {

struct Kept {
    std::vector<double> t;      /* t[i] - t[0] of the series */
    std::vector<double> y;      /* values as given */
    std::vector<double> w;      /* weights 1/sigma^2, or 1 */
    double sum_w = 0.0;
};

/* Throws Error when a kept time, value or error is not a usable number
 * or none is kept. */
Kept kept_samples(const Series &s);

/* The weighted mean of k.y. */
double weighted_mean(const Kept &k);

/* ampspec.cpp: spectrum::amplitude() with a long grid spread over the
 * cores. */
void spread_amplitude(const double *t, const double *y, std::size_t n, const spectrum::Grid &g,
                      double *amp);

/* linear.cpp: linear_term() on kept samples. */
Term linear_kept(const Kept &k, double f);

/* fit.cpp: fit_terms() on kept samples, residuals left empty; converged
 * when the Newton step is below tol of the errors. */
constexpr double FIT_TOL = 1e-8;
Fit fit_kept(const Kept &k, const std::vector<Term> &start, unsigned threads,
             double tol = FIT_TOL);

} // namespace freq

#endif
