/*
 * searches.h - the viewer's timing and period searches on the timing and
 * freq libraries: the table of minima measured so far, and the box
 * least-squares or phase-dispersion periodogram of one curve.  Included
 * by run.h, like the headers of the reader and the prewhitening.
 *
 * Minima are measured on the version of a curve shown (its counts in RAW
 * mode, its reduced values in REDUCED mode), deleted samples and values
 * that are not numbers left out, by Kwee & van Woerden (1956, BAN 12,
 * 327).  The table holds them in the order measured, for the viewer's
 * whole session; it is saved with the columns of the program minima.
 *
 * A periodogram is computed from a curve's reduced values (those the
 * spectrum transforms), deleted samples left out, on the default grid of
 * freqfit --method bls or pdm, and put into the curve's spectrum in its
 * place: on as many points as there are samples, each the periodogram's
 * extreme (highest SR, lowest Theta) over its share of the grid at the
 * frequency where it lies, so no peak is lost between the points shown.
 */
#ifndef FLICK_SEARCHES_H
#define FLICK_SEARCHES_H

#include "freq/periods.h"
#include "run.h"
#include "timing/timing.h"

#include <string>
#include <vector>

struct MinimaTable {
    std::vector<timing::Event> events;  /* in the order measured */
    std::vector<int> curve;             /* the curve of each */
};

/* A window of time for a minimum: from..to (the unit of d.t); with
 * recentre, the window of the same width is centred again on the time
 * found and measured again (as minima does). */
struct MinimumWindow {
    double from = 0.0, to = 0.0;
    bool recentre = false;
};

/* minimum.cpp: the time of minimum of curve c as mode shows it within the
 * window, appended to the table and said on log; false (said why) when
 * none can be measured. */
bool add_minimum(MinimaTable &mt, const DATA &d, int c, int mode, const MinimumWindow &w,
                 Log &log);
/* The last minimum taken out of the table; false when it is empty. */
bool undo_minimum(MinimaTable &mt, Log &log);
/* The table in the file format of minima (timing::write_events with the
 * cycle and O-C columns, "-" for both: the viewer has no ephemeris). */
std::string minima_file(const MinimaTable &mt);
/* The line said for event k of the table. */
std::string minimum_text(const MinimaTable &mt, std::size_t k);

struct Periodogram {
    int curve = -1;                     /* -1: none computed yet */
    int kind = FT_OF_DATA;              /* FT_OF_BLS or FT_OF_PDM */
    spectrum::Grid grid;                /* the frequencies searched */
    std::vector<double> value;          /* SR or Theta per frequency */
    freq::Bls bls;                      /* the best period of a BLS search */
    freq::Pdm pdm;                      /* of a PDM search */
};

/* periodogram.cpp: the periodogram `kind` (FT_OF_BLS or FT_OF_PDM) of
 * curve c computed and shown as the curve's spectrum (and in d.r in
 * TRANSFORMED mode); the spectra of the other curves, which lie on
 * another frequency grid, are dropped.  The best period is said on log.
 * False (said why, nothing changed) when the curve cannot be searched. */
bool show_periodogram(Periodogram &pg, DATA &d, int c, int kind, int mode, Log &log);
/* The line said for the periodogram's best period. */
std::string periodogram_text(const Periodogram &pg);
/* The periodograms of the curves but `keep` dropped: a spectrum of `keep`
 * has replaced the frequencies they lay on. */
void drop_periodograms(DATA &d, int keep, int mode);

#endif
