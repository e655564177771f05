/*
 * freqcmd.h - the viewer's frequency-analysis keys (freqcmd.cpp).
 *
 *   n  next frequency: prewhitening step on the selected curve
 *   z  undo the last step
 *   g  frequency range and oversampling, typed in the terminal
 *   w  spectral window of the selected curve (TRANSFORMED mode)
 *   t  save the frequency table to a file named in the terminal
 */
#ifndef FLICK_FREQCMD_H
#define FLICK_FREQCMD_H

/* Runs the frequency command of a key code; returns -1 when the code is
 * none of them, else as gcommand() (non-zero: redraw). */
int freq_key(long code);

/* After a re-read that recomputed the spectra: the fit redone on the new
 * data from the frequencies found so far, the table printed again and the
 * residual spectrum shown. */
void freq_refit(void);

#endif
