/*
 * freqkeys.cpp - the viewer's frequency-analysis keys, over the
 * prewhitening of the run (prewhiten.h).
 *
 *   n  next frequency: prewhitening step on the selected curve (the one
 *      selected when the first frequency is asked for); the table is
 *      printed on the terminal, and in TRANSFORMED mode the spectrum of
 *      the residuals is shown.  A step whose frequency is not significant
 *      by freqfit's default (S/N at least 4 and false-alarm probability
 *      at most 0.1 %) is kept but flagged with both numbers: the observer
 *      decides, and z takes it back.
 *   z  undo the last step
 *   g  frequency range and oversampling, typed in the terminal
 *   w  spectral window of the selected curve (TRANSFORMED mode)
 *   t  save the frequency table to a file named in the terminal
 */
#include "commands.h"

#include <string>

namespace {

constexpr long K_N = 'n', K_Z = 'z', K_G = 'g', K_W = 'w', K_T = 't';

/* The table on the terminal and the residual spectrum shown. */
int show_analysis(Viewer &v)
{
    v.log.say(table_text(v.pw));
    show_residual_spectrum(v.pw, v.d, v.bc.kindofdisplay);
    return 1;
}

int next_frequency(Viewer &v)
{
    Prewhitening &pw = v.pw;
    if (pw.curve < 0 || pw.curve >= v.d.nc) {
        if (v.bc.select < 0) {
            tell(v, "Need to select a curve before you look for frequencies!");
            return 0;
        }
        if (!prewhiten_start(pw, v.d, v.bc.select, v.log))
            return 0;
    }
    if (!prewhiten_next(pw, v.d, v.log))
        return 0;
    return show_analysis(v);
}

int undo_frequency(Viewer &v)
{
    if (v.pw.curve < 0 || v.pw.history.size() < 2) {
        tell(v, "No frequency to take back");
        return 0;
    }
    if (!prewhiten_undo(v.pw, v.d, v.log))
        return 0;
    return show_analysis(v);
}

int ask_range(Viewer &v)
{
    double x[3];
    if (!ask_numbers(v, "fmin fmax oversampling (0 0 0: the viewer's grid) = ", x, 3)) {
        tell(v, "Three numbers needed: range unchanged");
        return 0;
    }
    answered(v);
    v.log.say(strf("Frequency range %g .. %g, oversampling %g\n", x[0], x[1], x[2]));
    if (!prewhiten_range(v.pw, v.d, freq::Range{x[0], x[1], x[2]}, v.log))
        return 0;
    if (v.pw.curve >= 0)
        return show_analysis(v);
    return 0;
}

int window(Viewer &v)
{
    if (v.bc.kindofdisplay != TRANSFORMED) {
        tell(v, "You must switch display to TRANSFORMED mode first");
        return 0;
    }
    if (v.bc.select < 0) {
        tell(v, "Need to select a curve for its spectral window!");
        return 0;
    }
    return show_window(v.pw, v.d, v.bc.select, v.bc.kindofdisplay, v.log) ? 1 : 0;
}

int save_table(Viewer &v)
{
    if (v.pw.curve < 0) {
        tell(v, "No frequencies to save");
        return 0;
    }
    /* the header line and one line a term */
    const long lines = static_cast<long>(v.pw.current.fit.terms.size() + 1);
    save_text(v, "Frequency table filename = ", table_file(v.pw), lines, "Frequency table");
    return 0;
}

} // namespace

int freq_key(Viewer &v, long code)
{
    switch (code) {
    case K_N: return next_frequency(v);
    case K_Z: return undo_frequency(v);
    case K_G: return ask_range(v);
    case K_W: return window(v);
    case K_T: return save_table(v);
    default:  return -1;
    }
}
