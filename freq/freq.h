/*
 * freq.h - frequency analysis of a light curve on plain arrays.
 *
 * Given the times t[0..n-1] (any unit, in increasing order) and the values
 * y[0..n-1] of one curve, and optionally a mark per sample (deleted[i] != 0:
 * the sample is left out of every sum and fit), these routines compute
 * amplitude spectra on a chosen grid, the spectral window, the highest peak,
 * a multi-frequency non-linear least-squares fit with its errors, the
 * signal-to-noise ratio of each frequency, the prewhitening loop built from
 * them, and the phases of a fold.
 *
 * Conventions shared by every routine:
 * - frequencies are in cycles per time unit;
 * - times inside the routines are counted from the first sample, t[0]
 *   (deleted or not), so the phases refer to it;
 * - a frequency term is A*sin(2*pi*(f*t + phi)) with A >= 0 and the phase
 *   phi in cycles, 0 <= phi < 1;
 * - amplitudes are in the values' unit.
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

/* The samples of one curve.  deleted may be nullptr (nothing deleted). */
struct Series {
    const double *t = nullptr;
    const double *y = nullptr;
    std::size_t n = 0;
    const unsigned char *deleted = nullptr;
};

/* A frequency range and oversampling.  Zero means "not given".  With none
 * given the grid is the viewer's: f_k = (k+1)/(2T), k = 0..n-1, by
 * repeated addition.  Otherwise f_k = fmin + k*df with df = 1/(oversample*T)
 * (oversample 2 when not given), fmin one step when not given, fmax n/(2T)
 * when not given. */
struct Range {
    double fmin = 0.0;
    double fmax = 0.0;
    double oversample = 0.0;
};

/* One frequency of the fit, with its 1-sigma errors and S/N. */
struct Term {
    double f = 0.0, sigma_f = 0.0;          /* cycles per time unit */
    double amp = 0.0, sigma_amp = 0.0;      /* values' unit */
    double phase = 0.0, sigma_phase = 0.0;  /* cycles, of the first sample */
    double snr = 0.0;                       /* 0 until computed */
};

/* A multi-frequency fit: zero point plus the terms. */
struct Fit {
    std::vector<Term> terms;
    double zero = 0.0, sigma_zero = 0.0;    /* the constant term */
    double rms = 0.0;           /* residual scatter, sqrt(sum r^2/(N-P)) */
    std::size_t used = 0;       /* samples fitted (not deleted) */
    std::vector<double> residuals;   /* y - model, for every sample */
};

/* Options of the prewhitening loop. */
struct Options {
    Range range;
    double snr_stop = 4.0;  /* stop when the new frequency's S/N is below */
    int max_terms = 50;     /* stop after this many frequencies */
    double box = 0.0;       /* width of the noise box; 0: box_width() */
};

/* A state of the analysis: the fit of the frequencies found so far (with
 * S/N), the grid, the spectrum of the fit's residuals on it, and the width
 * of the noise box. */
struct Result {
    Fit fit;
    spectrum::Grid grid;
    std::vector<double> spectrum;   /* amplitude of the residuals */
    double box = 0.0;               /* noise box, cycles per time unit */
    std::string stop;               /* why prewhiten() ended */
};

/* grid.cpp: the frequency grid of a range (see Range) for n samples over
 * the time span T > 0. */
spectrum::Grid make_grid(const Range &r, std::size_t n, double T);

/* grid.cpp: the time span t[n-1] - t[0]; throws Error when it is not a
 * positive finite number or n < 2. */
double time_span(const Series &s);

/* ampspec.cpp: amplitude spectrum 2|sum (y_i - ybar) e^{i 2pi f t_i}|/N of
 * the kept samples on grid g, ybar their mean, N their count. */
std::vector<double> amplitude_spectrum(const Series &s, const spectrum::Grid &g);

/* window.cpp: spectral window |sum e^{i 2pi f t_i}|/N of the kept
 * samples' times on grid g: the amplitude spectrum of a unit sinusoid of
 * frequency zero sampled at those times (1 at f = 0). */
std::vector<double> spectral_window(const Series &s, const spectrum::Grid &g);

/* peak.cpp: the frequency of the highest amplitude of amps on grid g,
 * refined on the spectrum of s between the neighbouring grid points. */
double highest_peak(const Series &s, const spectrum::Grid &g,
                    const std::vector<double> &amps);

/* fit.cpp: least-squares fit of zero point + sum of terms, starting from
 * the f, amp and phase of start.  Errors from the covariance scaled by the
 * residual variance.  Throws Error when there are not more kept samples
 * than parameters or the fit does not give finite numbers. */
Fit fit_terms(const Series &s, const std::vector<Term> &start);

/* fit.cpp: amplitude and phase of a single sinusoid of frequency f fitted
 * linearly (with a constant) to the kept samples: a starting value. */
Term linear_term(const Series &s, double f);

/* snr.cpp: the default noise box: 2 cycles per day when the times are
 * Julian Dates (t[0] between 2,400,000 and 2,500,000), else 1/20 of the
 * grid's range. */
double box_width(const Series &s, const spectrum::Grid &g);

/* snr.cpp: mean of amps over the grid points within box/2 of f. */
double noise_at(const spectrum::Grid &g, const std::vector<double> &amps,
                double f, double box);

/* prewhiten.cpp: the state for the given terms (none: the data itself):
 * they are fitted afresh to s from their values, the grid is made for s
 * from r, the spectrum of the residuals computed, and each S/N set.  box
 * 0 takes box_width().  Serves the start, an undo and a refit on new
 * data. */
Result analyse(const Series &s, const std::vector<Term> &terms, const Range &r,
               double box = 0.0);

/* prewhiten.cpp: one step from cur: the highest peak of cur.spectrum,
 * refined, added to the terms, all fitted together; the new state. */
Result prewhiten_step(const Series &s, const Result &cur);

/* prewhiten.cpp: the whole loop from the data: steps until the new
 * frequency's S/N is below opt.snr_stop (that frequency is dropped), until
 * opt.max_terms are found, or until a step cannot be fitted; stop says
 * which. */
Result prewhiten(const Series &s, const Options &opt);

/* snr.cpp: S/N of every term from the spectrum of the residuals. */
void set_snr(std::vector<Term> &terms, const spectrum::Grid &g,
             const std::vector<double> &amps, double box);

/* table.cpp: the frequency table, a '#' line naming the columns and
 * "n frequency sigma_f amplitude sigma_A phase sigma_phase snr" per term;
 * false on a write error. */
bool write_table(std::FILE *out, const Fit &fit);

/* fold.cpp: phase of each sample in cycles, 0 <= phase < 1, of the
 * frequency f with the time counted from t[0]. */
std::vector<double> fold(const double *t, std::size_t n, double f);

} // namespace freq

#endif
