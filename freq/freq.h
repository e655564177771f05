/*
 * freq.h - frequency analysis of a light curve on plain arrays.
 *
 * Given the times t[0..n-1] (any unit, in increasing order) and the values
 * y[0..n-1] of one curve, optionally a mark per sample (deleted[i] != 0:
 * the sample is left out of every sum and fit) and an error per sample
 * (weights 1/sigma^2), these routines compute amplitude spectra on a
 * chosen grid, the spectral window, the highest peak, a multi-frequency
 * non-linear least-squares fit with its errors, the signal-to-noise ratio
 * and the false-alarm probability of each frequency, the combinations
 * among them, the prewhitening loop built from them, and the phases of a
 * fold.
 *
 * Conventions shared by every routine:
 * - frequencies are in cycles per time unit;
 * - times inside the routines are counted from the first sample, t[0]
 *   (deleted or not), so the phases refer to it;
 * - a frequency term is A*sin(2*pi*(f*t + phi)) with A >= 0 and the phase
 *   phi in cycles, 0 <= phi < 1;
 * - amplitudes are in the values' unit;
 * - with errors given, every sum over samples carries the weight
 *   w_i = 1/sigma_i^2 (a mean is sum w y / sum w); without, w_i = 1.
 *
 * Every spectrum goes through spectrum::amplitude().  No X, no viewer
 * records: the viewer, the batch program freqfit and the Python module
 * share these routines.
 */
#ifndef FREQ_FREQ_H
#define FREQ_FREQ_H

#include "spectrum/spectrum.h"

#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace freq {

/* Raised for input that has no meaningful answer (too few samples, a time
 * span that is not positive, numbers that are not finite...). */
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/* Raised for a frequency grid that would not fit in the memory available:
 * the request, not the data, is at fault. */
struct GridTooLarge : Error {
    using Error::Error;
};

/* The samples of one curve.  deleted may be nullptr (nothing deleted);
 * sigma may be nullptr (equal weights), else the error of each value, in
 * the values' unit, giving the weight 1/sigma^2. */
struct Series {
    const double *t = nullptr;
    const double *y = nullptr;
    std::size_t n = 0;
    const unsigned char *deleted = nullptr;
    const double *sigma = nullptr;
};

/* A frequency range and oversampling.  Zero means "not given".  The grid
 * is f_k = fmin + k*df with df = 1/(oversample*T) (oversample 10 when not
 * given), fmin one step when not given, fmax n/(2T) when not given; with
 * none of the three given, make_grid() gives the viewer's grid and
 * search_grid() the viewer's range at ten points per 1/T. */
struct Range {
    double fmin = 0.0;
    double fmax = 0.0;
    double oversample = 0.0;
};

/* One frequency of the fit, with its 1-sigma errors, S/N and false-alarm
 * probability. */
struct Term {
    double f = 0.0, sigma_f = 0.0;          /* cycles per time unit */
    double amp = 0.0, sigma_amp = 0.0;      /* values' unit */
    double phase = 0.0, sigma_phase = 0.0;  /* cycles, of the first sample */
    double snr = 0.0;                       /* 0 until computed */
    double fap = 1.0;                       /* 1 until computed */
};

/* A multi-frequency fit: zero point plus the terms. */
struct Fit {
    std::vector<Term> terms;
    double zero = 0.0, sigma_zero = 0.0;    /* the constant term */
    double rms = 0.0;           /* residual scatter, sqrt(sum r^2/(N-P)) */
    double chi2 = 0.0;          /* sum w r^2/(N-P): scales the covariance */
    std::size_t used = 0;       /* samples fitted (not deleted) */
    double span = 0.0;          /* time from the first to the last one */
    double time_var = 0.0;      /* weighted variance of their times */
    std::vector<double> explained;  /* per term: sum w (m_j - mean m_j)^2,
                                       m_j its sinusoid at the samples */
    std::vector<double> residuals;  /* y - model, for every sample */
};

/* Options of the prewhitening loop. */
struct Options {
    Range range;
    double snr_stop = 4.0;  /* stop when the new frequency's S/N is below */
    double fap_stop = 1e-3; /* or its false-alarm probability is above */
    int max_terms = 50;     /* stop after this many frequencies */
    double box = 0.0;       /* width of the noise box; 0: box_width() */
    unsigned threads = 0;   /* cores for the fits; 0: every core */
};

/* The windows of a series at the offsets k*df of a grid (plain[k] from
 * spectral_window(), slope[k] from slope_window()): the pattern a fitted
 * line leaves in the residual spectrum around it. */
struct Windows {
    std::vector<double> plain, slope;
};

/* A state of the analysis: the fit of the frequencies found so far (with
 * S/N and false-alarm probability), the grid searched, the spectrum of
 * the fit's residuals on it, the windows at the grid's steps (for the
 * noise) and the width of the noise box. */
struct Result {
    Fit fit;
    spectrum::Grid grid;
    std::vector<double> spectrum;   /* amplitude of the residuals */
    Windows windows;
    double box = 0.0;               /* noise box, cycles per time unit */
    std::string stop;               /* why prewhiten() ended */
};

/* grid.cpp: the frequency grid of a range (see Range) for n samples over
 * the time span T > 0.  Throws GridTooLarge when the analysis of that
 * many frequencies would not fit in the memory available. */
spectrum::Grid make_grid(const Range &r, std::size_t n, double T);

/* grid.cpp: the grid a peak is searched on: make_grid(r, n, T), but with
 * nothing given the viewer's range, 1/(2T) to n/(2T), at ten points per
 * 1/T. */
spectrum::Grid search_grid(const Range &r, std::size_t n, double T);

/* grid.cpp: the time span t[n-1] - t[0]; throws Error when it is not a
 * positive finite number or n < 2. */
double time_span(const Series &s);

/* ampspec.cpp: amplitude spectrum 2|sum w_i (y_i - ybar) e^{i 2pi f t_i}|
 * / sum w_i of the kept samples on grid g, ybar their weighted mean. */
std::vector<double> amplitude_spectrum(const Series &s, const spectrum::Grid &g);

/* window.cpp: spectral window |sum w_i e^{i 2pi f t_i}| / sum w_i of the
 * kept samples' times on grid g: the amplitude spectrum of a unit
 * sinusoid of frequency zero sampled at those times (1 at f = 0). */
std::vector<double> spectral_window(const Series &s, const spectrum::Grid &g);

/* window.cpp: the slope window |sum w_i (t_i - tm) e^{i 2pi f t_i}| /
 * sqrt(sum w_i sum w_i (t_i - tm)^2), tm the weighted mean time: the
 * pattern of the fit's frequency column (0 at f = 0). */
std::vector<double> slope_window(const Series &s, const spectrum::Grid &g);

/* window.cpp: both windows at the offsets k*df, k < g.nf, of grid g. */
Windows windows(const Series &s, const spectrum::Grid &g);

/* peak.cpp: the strongest sinusoid of s (residuals, as a rule) near the
 * highest local maxima of amps on grid g: each refined by a fit of one
 * frequency, the fit that explains the most taken.  f, amp and phase are
 * set. */
Term highest_peak(const Series &s, const spectrum::Grid &g,
                  const std::vector<double> &amps, unsigned threads = 0);

/* fit.cpp: least-squares fit of zero point + sum of terms, starting from
 * the f, amp and phase of start.  Errors from the covariance scaled by
 * chi2.  Throws Error when there are not more kept samples than
 * parameters or the fit does not give finite numbers. */
Fit fit_terms(const Series &s, const std::vector<Term> &start, unsigned threads = 0);

/* linear.cpp: amplitude and phase of a single sinusoid of frequency f
 * fitted linearly (with a constant) to the kept samples: a starting
 * value. */
Term linear_term(const Series &s, double f);

/* snr.cpp: the default noise box: 2 cycles per day when the times are
 * Julian Dates (t[0] between 2,400,000 and 2,500,000), else 1/20 of the
 * grid's range. */
double box_width(const Series &s, const spectrum::Grid &g);

/* snr.cpp: the noise at f: mean of amps over the grid points within
 * box/2 of f.  Given the windows at the grid's steps and the lines
 * fitted, the points where a line's windows reach 0.2 are left out: the
 * fit of that line has taken the noise out there too. */
double noise_at(const spectrum::Grid &g, const std::vector<double> &amps, double f,
                double box, const Windows &win = {}, const std::vector<Term> &lines = {});

/* snr.cpp: S/N of every term: amp / noise_at() in the residual spectrum. */
void set_snr(std::vector<Term> &terms, const spectrum::Grid &g,
             const std::vector<double> &amps, double box, const Windows &win = {});

/* fap.cpp: probability that noise alone gives, somewhere in a band of
 * bandwidth = (frequency range) * T_eff, a peak of normalised power p
 * (the fraction of the residual sum of squares a sinusoid explains), with
 * nh degrees of freedom without it and nk with it (Baluev 2008). */
double false_alarm(double p, double nh, double nk, double bandwidth);

/* fap.cpp: false-alarm probability of every term of fit, searched on g. */
void set_fap(Fit &fit, const spectrum::Grid &g);

/* combo.cpp: "f1+f2", "2f1", "f2-f1"...: the sum, difference or harmonic
 * of stronger terms (1-based numbers) within 1.5/span of term j, the
 * nearest; "" when there is none. */
std::string combination(const std::vector<Term> &terms, std::size_t j, double span);

/* prewhiten.cpp: the state for the given terms (none: the data itself):
 * they are fitted afresh to s from their values, the search grid is made
 * for s from r, the spectrum of the residuals computed, and each S/N and
 * false-alarm probability set.  box 0 takes box_width().  Serves the
 * start, an undo and a refit on new data. */
Result analyse(const Series &s, const std::vector<Term> &terms, const Range &r,
               double box = 0.0, unsigned threads = 0);

/* prewhiten.cpp: one step from cur: the strongest peak of cur's residuals
 * (highest_peak), added to the terms, all fitted together; the new state. */
Result prewhiten_step(const Series &s, const Result &cur, unsigned threads = 0);

/* prewhiten.cpp: whether a term passes opt's S/N and false-alarm limits. */
bool significant(const Term &t, const Options &opt);

/* prewhiten.cpp: the whole loop from `start` (the frequencies found
 * before, fitted afresh to s and kept whatever their S/N; none: from the
 * data): steps until the new frequency is not significant (it is
 * dropped), until opt.max_terms are found (start counted), or until a
 * step cannot be fitted; stop says which.  Throws Error when s, or start
 * on s, cannot be fitted. */
Result prewhiten(const Series &s, const Options &opt, const std::vector<Term> &start = {});

/* table.cpp: the frequency table, a '#' line naming the columns and
 * "n frequency sigma_f amplitude sigma_A phase sigma_phase snr fap
 * combination" per term ("-": no combination); false on a write error. */
bool write_table(std::FILE *out, const Fit &fit);

/* fold.cpp: phase of each sample in cycles, 0 <= phase < 1, of the
 * frequency f with the time counted from t[0]. */
std::vector<double> fold(const double *t, std::size_t n, double f);

} // namespace freq

#endif
