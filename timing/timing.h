/*
 * timing.h - times of minimum, O-C and ephemerides on plain arrays.
 *
 * Given the times t[0..n-1] (any unit: days for Julian Dates; in
 * increasing order) and the values y[0..n-1] of one light curve, these
 * routines measure the time of an eclipse's minimum within a window of
 * samples, by the method of Kwee & van Woerden (1956, BAN 12, 327) or by a
 * polynomial symmetric about the minimum with a bootstrap error; find the
 * windows from an ephemeris or from the light curve itself; give cycle
 * numbers and O-C against an ephemeris T = T0 + P E + Q E^2; and fit a new
 * linear or quadratic ephemeris to times of minimum weighted by their
 * errors.
 *
 * Conventions shared by every routine:
 * - times, errors and window widths are in the unit of t, values and
 *   depths in the unit of y;
 * - a minimum is a minimum of y; maxima (eclipses of a light curve in
 *   magnitudes, maxima of a pulsating star) are measured as minima of -y
 *   when asked for, with the depth then the height of the maximum.
 *
 * No X, no viewer records: the program minima, the Python module and
 * the viewer share these routines.
 */
#ifndef TIMING_TIMING_H
#define TIMING_TIMING_H

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace timing {

/* Raised for input that has no meaningful answer (a period that is not
 * positive, too few events for a fit, errors that are not positive...). */
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Method {
    kvw,    /* Kwee & van Woerden 1956 */
    poly    /* symmetric polynomial, bootstrap error */
};

/* "kvw" or "poly". */
const char *method_name(Method m);

/* A measured minimum (or maximum). */
struct Event {
    double time = 0.0;          /* of the minimum */
    double sigma = 0.0;         /* its 1-sigma error */
    double depth = 0.0;         /* level away from the minimum less the level at it */
    std::size_t npts = 0;       /* samples the time rests on */
    Method method = Method::kvw;
    double cycle = NAN;         /* with an ephemeris: the cycle number E */
    double o_c = NAN;           /* with an ephemeris: time - T(E) */
};

/* The outcome of one window: problem is nullptr when event holds a time,
 * else it says why none could be measured. */
struct Measurement {
    Event event;
    const char *problem = nullptr;
};

/* T(E) = t0 + period E + q E^2. */
struct Ephemeris {
    double t0 = 0.0;
    double period = 0.0;
    double q = 0.0;
};

/* How find_minima() looks for events. */
struct Search {
    Method method = Method::kvw;
    bool maxima = false;            /* maxima of y instead of minima */
    bool use_ephemeris = false;     /* windows about the ephemeris' times */
    Ephemeris ephemeris;
    bool secondary = false;         /* also half a cycle after each */
    double window = 0.0;            /* width; 0: see find_minima() */
};

/* A window that held samples but gave no time. */
struct Skipped {
    double centre = 0.0;            /* where the window was centred */
    double cycle = NAN;             /* with an ephemeris */
    std::size_t samples = 0;        /* in the window */
    const char *problem = nullptr;
};

struct Found {
    std::vector<Event> events;      /* in time order */
    std::vector<Skipped> skipped;
};

/* A new ephemeris fitted to times of minimum, with 1-sigma errors. */
struct EphemerisFit {
    Ephemeris ephemeris;
    double sigma_t0 = 0.0, sigma_period = 0.0, sigma_q = 0.0;
    bool quadratic = false;
    double chi2 = 0.0;              /* sum of ((O - C) / sigma)^2 */
    std::size_t n = 0;              /* events fitted */
};

/* kvw.cpp: the time of minimum of the window's samples t[0..n-1], y (all
 * of them make the window) by Kwee & van Woerden's reflection of the
 * branches; npts the samples within the reflected span. */
Measurement kwee_van_woerden(const double *t, const double *y, std::size_t n);

/* polyfit.cpp: the time of minimum of the window's samples by a least-
 * squares polynomial in (t - T)^2, its error from the scatter of the time
 * over bootstrap resamplings of the samples; npts all of them. */
Measurement symmetric_polynomial(const double *t, const double *y, std::size_t n);

/* measure.cpp: the time of minimum (maxima: of maximum) of the window's
 * samples by the method, with its depth; a problem when the level at the
 * time is not below the levels away from it on both sides. */
Measurement measure(const double *t, const double *y, std::size_t n, Method method,
                    bool maxima);

/* detect.cpp: the times of the samples that are each the lowest (maxima:
 * highest) within width/2 on both sides, with samples on both sides, and
 * below the levels away from them by more than the noise allows. */
std::vector<double> candidates(const double *t, const double *y, std::size_t n,
                               double width, bool maxima);

/* events.cpp: every event of the light curve.  With an ephemeris: one
 * window of width s.window (default a tenth of the period) about each
 * predicted time within the data, with its cycle number and O-C.  Without
 * one but with a width: a window about each of candidates().  With
 * neither: the whole light curve is one window.  Each window is centred
 * again on its first time and measured again. */
Found find_minima(const double *t, const double *y, std::size_t n, const Search &s);

/* ephemeris.cpp: T(E) of the ephemeris. */
double predicted(const Ephemeris &e, double cycle);

/* ephemeris.cpp: the cycle number of the time: the multiple of step (1, or
 * 0.5 with secondary minima) whose T(E) is nearest.  Throws Error for a
 * period that is not positive. */
double cycle_of(const Ephemeris &e, double time, double step);

/* ephemeris.cpp: cycle[i] and o_c[i] = time[i] - T(cycle[i]) of n times. */
void o_minus_c(const Ephemeris &e, const double *time, std::size_t n, double step,
               double *cycle, double *o_c);

/* ephemfit.cpp: weighted least-squares ephemeris T(E) through the times
 * at the cycles, weights 1/sigma^2.  Throws Error for fewer events than
 * parameters + 1, an error that is not positive, or cycles that do not
 * determine the fit. */
EphemerisFit fit_ephemeris(const double *cycle, const double *time, const double *sigma,
                           std::size_t n, bool quadratic);

/* table.cpp: the table of events, a '#' line naming the columns and
 * "cycle time sigma o_c method npts depth" per event (with_cycles false:
 * "time sigma method npts depth"; an event without a cycle number has "-"
 * for its cycle and O-C); false on a write error. */
bool write_events(std::FILE *out, const std::vector<Event> &events, bool with_cycles);

} // namespace timing

#endif
