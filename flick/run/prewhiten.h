/*
 * prewhiten.h - the prewhitening of one curve in the viewer, on the freq
 * library: the state kept between the keys, and its steps.  Included by
 * run.h.
 *
 * The analysis follows one curve: the one given when the first frequency
 * is asked for.  It works on the curve's reduced values (those the
 * spectrum transforms), with the deleted samples left out.  Each step
 * takes the highest peak of the residual spectrum on the chosen grid and
 * fits every frequency found so far together.  In TRANSFORMED mode the
 * spectrum of the new residuals is shown, in parts per million of the
 * curve's mean like the spectrum's.
 *
 * A chosen grid with another number of frequencies than samples is shown
 * on as many points as there are samples, over the same range; the search
 * and the S/N use the chosen grid itself.
 */
#ifndef FLICK_PREWHITEN_H
#define FLICK_PREWHITEN_H

#include "freq/freq.h"
#include "run.h"

#include <string>
#include <vector>

struct Prewhitening {
    int curve = -1;                          /* -1: nothing found yet */
    freq::Range range;                       /* zeros: the viewer's grid */
    std::vector<std::vector<freq::Term>> history;   /* terms after each step */
    freq::Result current;
};

/* Starts the analysis of curve c afresh; false (said on log) when the
 * curve cannot be analysed. */
bool prewhiten_start(Prewhitening &pw, const DATA &d, int c, Log &log);
/* One step: the next frequency found and fitted; false (said) when none. */
bool prewhiten_next(Prewhitening &pw, const DATA &d, Log &log);
/* The last step taken back; false when there is none to take back
 * (nothing said) or the refit fails (said). */
bool prewhiten_undo(Prewhitening &pw, const DATA &d, Log &log);
/* A new frequency range; the analysis, if any, redone on it.  False (said)
 * when the refit fails: the range is then as it was. */
bool prewhiten_range(Prewhitening &pw, const DATA &d, const freq::Range &range, Log &log);
/* The analysis of curve c restored on the grid `range` from `terms` (a
 * session's table, in the order found): fitted afresh to the data, with
 * one step of the history per term, so that z takes them back one by
 * one.  When the refit gives the terms again to within RESTORE_TOL of
 * their errors (the data they were found on), the table keeps them as
 * they were found, to the last digit.  False (said) when they cannot be
 * fitted: nothing is restored then. */
constexpr double RESTORE_TOL = 1e-6;
bool prewhiten_restore(Prewhitening &pw, const DATA &d, int c, const freq::Range &range,
                       const std::vector<freq::Term> &terms, Log &log);
/* After a re-read: the fit redone on the new data from the frequencies
 * found so far, the table said again and the residual spectrum shown. */
void freq_refit(Prewhitening &pw, DATA &d, int mode, Log &log);

/* The frequency table as text (the columns of freqfit), with its heading
 * and, for a last frequency that is not significant by freqfit's default
 * limits (freq::significant: S/N at least 4 and false-alarm probability
 * at most 0.1 %), the warning with both numbers. */
std::string table_text(const Prewhitening &pw);
/* The frequency table in the file format of freq::write_table. */
std::string table_file(const Prewhitening &pw);
/* The residual spectrum into the curve's spectrum (and d.r in TRANSFORMED
 * mode). */
void show_residual_spectrum(const Prewhitening &pw, DATA &d, int mode);
/* The spectral window of curve c on the chosen range into its spectrum
 * (and d.r in TRANSFORMED mode); false (said) when refused. */
bool show_window(const Prewhitening &pw, DATA &d, int c, int mode, Log &log);

#endif
