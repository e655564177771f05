/*
 * periods.h - period searches beside the Fourier spectrum, on plain arrays:
 * box least squares for transits and eclipses (Kovacs, Zucker & Mazeh
 * 2002, A&A 391, 369) and phase dispersion minimisation for light curves
 * of any shape (Stellingwerf 1978, ApJ 224, 953).
 *
 * Given a Series (freq.h: times in any unit, values, deletion marks; the
 * times need not be in order) and trial frequencies in cycles per time
 * unit, each search folds the kept samples at every frequency and
 * returns its statistic per frequency
 * and the best one.  Phases and epochs count from the earliest kept
 * sample.  The frequencies are shared over the processor's cores; the
 * result does not depend on their number.
 */
#ifndef FREQ_PERIODS_H
#define FREQ_PERIODS_H

#include "freq/freq.h"

#include <cstddef>
#include <vector>

namespace freq {

/* The durations of a box search.  durations (time unit) empty: at every
 * trial period P the boxes are the fractions DEFAULT_FRACTIONS of P, as
 * Kovacs et al. search them. */
struct BlsOptions {
    std::vector<double> durations;
    unsigned threads = 0;           /* 0: every core */
};

/* The box fractions of the period searched when no durations are given. */
extern const std::vector<double> DEFAULT_FRACTIONS;

struct Bls {
    std::vector<double> power;      /* signal residue SR per frequency, values' unit */
    double frequency = 0.0;         /* of the highest SR, cycles per time unit */
    double period = 0.0;            /* 1/frequency */
    double duration = 0.0;          /* of the best box, time unit */
    double epoch = 0.0;             /* mid-box time, the first at or after the
                                       earliest sample */
    double depth = 0.0;             /* mean out of the box less mean in it */
    double sigma_depth = 0.0;       /* from the scatter about the box model */
    double sr = 0.0;                /* the highest SR */
    double sde = 0.0;               /* signal detection efficiency */
    std::size_t in_box = 0;         /* samples in the best box */
};

/* bls.cpp: the box least-squares periodogram of s at the nf frequencies
 * freqs.  At a frequency f the phases (cycles from the earliest sample)
 * fall into nb = ceil(3 / q_min) equal bins, q_min the shortest box as a
 * fraction of the period; each box q is m = round(q nb) bins (1 at
 * least) from any starting bin, round the end of the cycle too, and SR is
 * the largest sqrt(s^2 / (r (1 - r))) over the boxes holding 3 samples or
 * more and leaving 3 or more out (r the share of the samples in it, s the
 * sum of their values less the mean, over the number of samples; up to
 * 1e5 bins).  The best box is then refined (bls.cpp).  Throws Error for
 * fewer than 10 kept samples, values that are all equal, a frequency or
 * duration that is not a positive finite number, a duration not shorter
 * than half the period it is tried at, or no box with 3 samples in and
 * out at any frequency. */
Bls box_least_squares(const Series &s, const double *freqs, std::size_t nf,
                      const BlsOptions &opt);

/* Bins and covers of phase dispersion minimisation (Stellingwerf's
 * "(Nb, Nc)"). */
struct PdmOptions {
    int bins = 10;
    int covers = 2;
    unsigned threads = 0;           /* 0: every core */
};

struct Pdm {
    std::vector<double> theta;      /* Theta per frequency (1: no signal) */
    double frequency = 0.0;         /* of the least Theta, or half of it when
                                       the fold at twice the period is
                                       significantly better (pdm.cpp) */
    double period = 0.0;            /* 1/frequency */
    double theta_min = 0.0;         /* Theta at that frequency */
};

/* pdm.cpp: Theta of s at the nf frequencies freqs (all > 0).  Throws
 * Error for fewer than 2 bins or 1 cover, fewer kept samples than bins,
 * values that are all equal, or a frequency that is not positive. */
Pdm phase_dispersion(const Series &s, const double *freqs, std::size_t nf,
                     const PdmOptions &opt);

/* searchgrid.cpp: the frequencies of a box search of s: f_k = fmin + k df
 * up to fmax, df = 1/(oversample T) over the span T, each of r's bounds 0
 * when not given: fmin 2/T (two cycles at least), fmax where the shortest
 * box lasts two median sampling steps (with durations: where the longest
 * is a fifth of the period), oversample such that a transit drifts by at
 * most a quarter of the shortest box over the span between two grid
 * frequencies.  Throws Error as make_grid(). */
spectrum::Grid bls_grid(const Series &s, const Range &r, const BlsOptions &opt);

/* searchgrid.cpp: the frequencies of a phase-dispersion search of s, as
 * bls_grid(): fmin 2/T, fmax where a bin lasts two median sampling steps,
 * oversample 10. */
spectrum::Grid pdm_grid(const Series &s, const Range &r, const PdmOptions &opt);

} // namespace freq

#endif
