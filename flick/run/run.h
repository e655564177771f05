/*
 * run.h - the run: the data of one light-curve file and everything derived
 * from it, with no screen, no terminal and no exit.
 *
 * The record DATA holds the times, the curves in their three versions
 * (counts as read, reduced values, amplitude spectrum), the version shown
 * (r), the deletion marks of each curve's samples, the curve names and the
 * choices of the reduction.  Its owner hands it to the procedures below by
 * reference.  What they have to say goes to a Log; the owner decides where
 * it is shown.  Errors are returned.
 *
 * Memory: the counts are held once; the reduced values of a curve exist
 * only once it is reduced (until then r_red views its counts); a spectrum
 * has the spectrum's length and exists only once computed; the version
 * shown is a view of one of them, not a copy.
 *
 * The reader, the re-read and the prewhitening state have headers of their
 * own (reader.h, prewhiten.h), included here.
 */
#ifndef FLICK_RUN_H
#define FLICK_RUN_H

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

/* MAXPTS is the number of samples the classic viewer had room for; the
 * arrays now are as long as the run and grow with it.  MAXCRV is a hard
 * limit: there are 20 colours and 20 selection keys. */
constexpr int MAXPTS = 50000;
constexpr int MAXCRV = 20;
constexpr int MSGLEN = 132;             /* message buffers */
constexpr std::size_t NAME_SHOWN = 20;  /* characters of a curve name shown */

/* The versions of a curve, and with them the display modes. */
constexpr int RAW = 0;                  /* counts as read */
constexpr int REDUCED = 1;              /* sky and divisions applied */
constexpr int TRANSFORMED = 2;          /* amplitude spectrum */

/* Flag values.  Several flags keep their historical, inverted senses;
 * these names say which is which. */
using Mark = signed char;           /* d.del entry: PRESENT or DELETED */
constexpr int PRESENT = -1;         /* d.del: the sample is shown and used */
constexpr int DELETED = 1;          /* d.del: the sample is left out */
constexpr int INCLUDED = 0;         /* d.divide[c][j], j != c: curve j is in
                                       the comparison sum of curve c;
                                       d.divide[c][c]: curve c is divided */
constexpr int EXCLUDED = 1;         /* d.divide: the opposite of INCLUDED */
constexpr short NO_SPECTRUM = 1;    /* d.transform: no spectrum computed */
constexpr short HAS_SPECTRUM = 0;   /* d.transform: spectrum computed */

/* What a curve's spectrum (d.r_ft) is of: d.ft_source. */
constexpr int FT_OF_DATA = 0;       /* its reduced values */
constexpr int FT_OF_RESIDUALS = 1;  /* the residuals of the prewhitening */
constexpr int FT_OF_WINDOW = 2;     /* its spectral window */
constexpr int FT_OF_BLS = 3;        /* its box least-squares periodogram */
constexpr int FT_OF_PDM = 4;        /* its phase-dispersion periodogram */

/* A view of values held elsewhere, read and written as an array
 * (d.r[c][i]); it stays valid until the run changes what it views. */
struct Values {
    using value_type = double;
    using iterator = double *;
    using const_iterator = const double *;
    double *p = nullptr;
    std::size_t n = 0;
    double &operator[](std::size_t i) const { return p[i]; }
    std::size_t size() const { return n; }
    bool empty() const { return n == 0; }
    double *data() const { return p; }
    double *begin() const { return p; }
    double *end() const { return p + n; }
};
/* Element by element, as for two vectors. */
bool operator==(const Values &a, const Values &b);
bool operator==(const Values &a, const std::vector<double> &b);
inline bool operator==(const std::vector<double> &a, const Values &b) { return b == a; }
inline bool operator!=(const Values &a, const Values &b) { return !(a == b); }
inline bool operator!=(const Values &a, const std::vector<double> &b) { return !(a == b); }

struct DataFields {
    std::vector<double> t;          /* time of each sample (d.nr of them) */
    std::vector<double> freq;       /* frequency grid of the last spectrum
                                       (empty before one) */
    std::vector<Values> r;          /* the version shown, per curve: a view
                                       of r_raw, r_red or r_ft (show_version) */
    std::vector<std::vector<Mark>> del;      /* per curve and sample: PRESENT
                                                or DELETED */
    std::vector<std::vector<double>> r_raw;  /* counts as read */
    std::vector<Values> r_red;      /* reduced values: a view of red[k] when
                                       curve k is reduced, else of its counts */
    std::vector<std::vector<double>> red;    /* reduced values of the reduced
                                                curves; empty for the others */
    std::vector<std::vector<double>> r_ft;   /* amplitude spectrum (ppm), of
                                                the spectrum's length; empty
                                                while none is computed */
    std::vector<double> level;      /* per divided curve: the comparison level
                                       M / n its division rescales to */
    std::vector<std::vector<int>> divide;    /* [k][j] INCLUDED: curve j divides
                                                curve k; else EXCLUDED */
    std::vector<std::string> name;  /* curve names of the header row, "" none */
    int nr = 0;                     /* number of samples */
    int nc = 0;                     /* number of curves */
    int shown = RAW;                /* the version r views */
    double rms = 0.0;               /* last scatter measurement */
    short reducing = 0;             /* 1: every re-read divides again */
    short transforming = 0;         /* 1: every re-read recomputes spectra */
    short sky_flag = 0;             /* 1: the sky is added to the stars */
    std::vector<short> transform;   /* NO_SPECTRUM or HAS_SPECTRUM */
    std::vector<short> ft_shown;    /* per curve, 1: r_ft holds its spectrum;
                                       0 or absent: its reduced values are
                                       shown in TRANSFORMED mode */
    std::vector<int> ft_source;     /* per curve, FT_OF_...; absent: data */
    std::vector<double> ft_residuals;   /* the residuals whose spectrum a
                                           FT_OF_RESIDUALS curve shows */
    double ft_zero = 0.0;           /* their curve's zero point */
    /* What the file says of its data (meta.cpp). */
    std::vector<std::string> unit;  /* per curve: its unit ("" unknown) */
    std::string time_scale;         /* e.g. "BJD_TDB"; "" unknown */
    std::string time_unit;          /* e.g. "d"; "" unknown */
    bool sky_in_counts = false;     /* the star counts still hold the sky */
};

/* The run's record.  A copy views its own arrays. */
struct DATA : DataFields {
    DATA() = default;
    DATA(const DATA &o);
    DATA &operator=(const DATA &o);
    DATA(DATA &&) = default;
    DATA &operator=(DATA &&) = default;
};

/* Where the run's reports go: say() to the user's terminal output, warn()
 * to its error output.  Each text is written as it is (line feeds
 * included). */
struct Log {
    virtual ~Log() = default;
    virtual void say(const std::string &text) = 0;
    virtual void warn(const std::string &text) = 0;
};

/* A Log that keeps nothing, for runs whose reports nobody reads. */
struct QuietLog : Log {
    void say(const std::string &) override {}
    void warn(const std::string &) override {}
};

/* strf.cpp: printf into a string */
std::string strf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
/* strf.cpp: what `write` puts into a stream, as text ("" when no memory
 * stream can be opened). */
std::string stream_text(const std::function<void(std::FILE *)> &write);

/* versions.cpp */
/* d.r made to view the version `mode` of every curve (RAW, REDUCED,
 * TRANSFORMED), hidden curves included; d.r_red made to view each curve's
 * reduced values.  No value is copied.  Every change of the arrays behind
 * the views is followed by it (refresh_views keeps the version shown). */
void show_version(DATA &d, int mode);
void refresh_views(DATA &d);
/* The reduced values of curve c, made its own (a copy of its counts) when
 * it has none yet, for the reduction to write. */
std::vector<double> &own_reduced(DATA &d, int c);
/* Copies d.nr values of array2 into array1. */
void copy_array(const DATA &d, double *array1, const double *array2);
/* Whether curve c shows its spectrum in mode `mode`: its points are then
 * frequencies, not samples, and carry no deletion marks. */
bool shows_spectrum(const DATA &d, int mode, int c);
/* The x of each point of what curve c (-1: all curves) shows in mode
 * `mode`: d.freq where a spectrum is shown (for all curves: where any is),
 * else d.t. */
const std::vector<double> &xvalues(const DATA &d, int mode, int curve);
/* Whether point i of curve c is shown and used in mode `mode`: a sample
 * not deleted, or any point of a spectrum. */
bool point_present(const DATA &d, int mode, int c, int i);

/* Whether curve c shows a periodogram (FT_OF_BLS, FT_OF_PDM) in mode
 * `mode`. */
bool shows_periodogram(const DATA &d, int mode, int c);
/* The spectrum of curve c set to amp (d.nr values) at the frequencies
 * freqs, which become d.freq; into d.r too in TRANSFORMED mode. */
void show_spectrum(DATA &d, int c, int mode, const std::vector<double> &freqs,
                   const std::vector<double> &amp);
/* Curve c without a spectrum: its reduced values stand in its place, as
 * for a curve that cannot be transformed. */
void drop_spectrum(DATA &d, int c, int mode);

/* The phase of each sample at frequency f (cycles per time unit), the
 * time counted from the first sample: 0 <= phase < 1 (freq::fold). */
std::vector<double> sample_phases(const DATA &d, double f);

/* finegrid.cpp: the spectrum of curve c as d.ft_source says, on the
 * grid f0 + k df, k = 0..nf-1, in ppm of the curve's mean (a window: a
 * million at f = 0), the deleted and non-finite samples left out; false
 * when the curve has none (nothing to transform, or no memory). */
bool spectrum_on_grid(const DATA &d, int c, double f0, double df, std::size_t nf,
                      std::vector<double> &amp);
/* Notes what curve c's spectrum is of (and the residuals, for
 * FT_OF_RESIDUALS). */
void note_spectrum_source(DATA &d, int c, int source, const std::vector<double> *residuals,
                          double zero);

/* meta.cpp: what the file says of its data, beyond the numbers: each
 * curve's unit and the time scale (FITS TUNIT, TIMESYS, TIMEREF,
 * TIMEUNIT); nothing for a text file. */
void read_meta(DATA &d, const char *path);
/* The sky channel: without a header row the last curve; with one, the
 * first curve whose name says sky, bkg or background (any case), or -1
 * (none). */
int sky_of(const DATA &d);

/* reduce.cpp: sky and comparison-star reduction (see there).  The
 * refusals come back as text; nothing changes then. */
bool add_sky(DATA &d, std::string &refusal);
bool subtract_sky(DATA &d, std::string &refusal);
/* Why `row` (a proposed row of d.divide for curve c) cannot divide it, or
 * "" when it can. */
std::string division_refusal(const DATA &d, int c, const std::vector<int> &row);
/* Divides curve c by the comparisons of `row` (division_refusal said
 * yes), keeps the choice for the re-reads and puts the curve into d.r. */
void divide_curve(DATA &d, int c, const std::vector<int> &row, Log &log);
void do_division(DATA &d, int curve, Log &log);
int redo_reduction(DATA &d, int from, Log &log);
/* The reduced values made again from the counts with the choices in d,
 * every division at the level kept in d.level (a session restored). */
void rebuild_reduction(DATA &d, Log &log);
/* The counts back into the reduced values of curve c (every curve, and
 * the sky taken out, for c < 0); the re-read stops dividing. */
void restore_curve(DATA &d, int c);

/* spectra.cpp: amplitude spectra (see there).  progress, when set, gets
 * the share of the work done, in percent. */
using Progress = std::function<void(int percent)>;
void do_dft(DATA &d, int curve, Log &log);
void dft(DATA &d, int curve, const double *t, double *y, int npts, Log &log);
void dft_curves(DATA &d, const std::vector<int> &curves, Log &log);

#include "prewhiten.h"
#include "reader.h"
#include "searches.h"

#endif
