"""photkit: the time-series photometry kit's numerics for numpy.

Bindings over the kit's C++ libraries (pybind11).  The functions take numpy
arrays (or anything numpy turns into float64 arrays) and return numpy
arrays; long calls release the GIL, so threads run them side by side.

The frequency analysis: amplitude_spectrum, and prewhiten, which returns a
Prewhitening (the frequency table, the residuals and the last spectrum).
The astronomical routines, elementwise with numpy broadcasting:
    astgac, astgaq   equatorial <-> galactic coordinates
    astvre, astvsn, astvr   radial-velocity corrections
    astlvc           air -> vacuum wavelengths
    astprs, astcod, astmst  precession, rotation, sidereal time
The Earth velocity and position series: barvel1, barcor, gpre, preces.

The session file of the viewer: Session reads, applies and writes it; its
prewhiten() returns a Prewhitening as prewhiten() does.

Timing and period searches, returning result objects:
    minima           times of minimum (Kwee & van Woerden, symmetric polynomial)
    oc               cycle numbers, O-C and a fitted ephemeris
    bls, pdm         box least squares and phase dispersion periodograms
"""
from ._photkit import *  # noqa: F401,F403
from ._photkit import _prewhiten, Session

import numpy as _np

_COLUMNS = ("f", "sigma_f", "amp", "sigma_amp", "phase", "sigma_phase", "snr", "fap")


class Prewhitening:
    """The result of prewhiten(): one row per frequency found, in order.

    Per frequency (numpy arrays, one element a frequency):
        f, sigma_f          frequency and its error, cycles per unit of t
        amp, sigma_amp      amplitude and its error, y's unit (mmag with
                            mag=True)
        phase, sigma_phase  phase and its error, cycles (0..1) of
                            amp sin(2 pi (f (t - t0) + phase)), t0 the
                            first time (in time order)
        snr                 amplitude over the noise of the residual
                            spectrum in a box of width box around f
        fap                 false-alarm probability for the grid searched
                            (Baluev 2008)
        combination         "f1+f2", "2f1", "f2-f1"...: a sum, difference
                            or harmonic of stronger frequencies within
                            1.5/T, "" for none (str)
    The fit and the search:
        zero, sigma_zero    the constant term, y's unit
        rms                 residual scatter sqrt(sum r^2 / (N - P)), y's unit
        chi2                sum w r^2 / (N - P) (rms^2 without dy)
        used, dropped       samples fitted; samples left out for a NaN
        residuals           y less the fit, per sample as given (NaN where
                            dropped), y's unit
        freq, spectrum      the grid searched (cycles per unit of t) and
                            the amplitude spectrum of the last residuals
        box                 width of the noise box, cycles per unit of t
        stop                why the search ended
    to_table() gives the rows as a structured array, to_pandas() as a
    DataFrame; len() is the number of frequencies.
    """

    def __init__(self, raw):
        table = raw.pop("table")
        for name in _COLUMNS:
            setattr(self, name, _np.ascontiguousarray(table[name]))
        self.combination = _np.array(raw.pop("combination"), dtype="U24")
        for name, value in raw.items():
            setattr(self, name, value)

    def __len__(self):
        return len(self.f)

    def __repr__(self):
        return (f"<Prewhitening: {len(self)} frequencies from {self.used} samples, "
                f"rms {self.rms:.4g}; stopped: {self.stop}>")

    def to_table(self):
        """The rows as a structured array: f, sigma_f, amp, sigma_amp, phase,
        sigma_phase, snr, fap (float64) and combination (str)."""
        dtype = [(name, "f8") for name in _COLUMNS] + [("combination", "U24")]
        rows = _np.empty(len(self), dtype=dtype)
        for name in _COLUMNS + ("combination",):
            rows[name] = getattr(self, name)
        return rows

    def to_pandas(self):
        """The rows as a pandas DataFrame, numbered from 1 as freqfit does."""
        import pandas as pd
        frame = pd.DataFrame(self.to_table())
        frame.index = _np.arange(1, len(self) + 1)
        return frame


def prewhiten(t, y, dy=None, *, snr=4.0, fap=1e-3, max_n=None, fmin=None, fmax=None,
              oversample=None, box=None, nan_policy="omit", mag=False, threads=0):
    """Prewhitening of one light curve, as freqfit does it: returns a Prewhitening.

    Frequencies are found one at a time (the strongest sinusoid of the
    residuals: the highest peaks of their amplitude spectrum refined by
    one-frequency fits) and fitted all together by least squares, until the
    next one has S/N below snr or a false-alarm probability above fap, or
    max_n are found (default 50); fap=1 gives the plain S/N rule.  dy, the
    errors of y, weigh the spectra, the fit and its errors by 1/dy^2; with
    mag=True y (and dy) are magnitudes and the results are in mmag.  The
    grid searched runs from fmin (default 1/(2T), else one step) to fmax
    (N/(2T)) in steps of 1/(oversample T) (oversample 10); box is the width
    of the noise box (default 2 c/d for Julian Dates, else 1/20 of the
    range).  Samples with NaN are left out and counted (dropped);
    nan_policy="raise" refuses them.  Times are taken in time order.
    threads: cores for the fits (0: all).  Bad input raises ValueError, a
    grid beyond the memory available MemoryError.
    """
    return Prewhitening(_prewhiten(t, y, dy, snr, fap, max_n, fmin, fmax, oversample, box,
                                   nan_policy, mag, threads))


def _session_prewhiten(self, t, counts, curve=None, snr=None, max_n=None, *, fap=None):
    """freqfit --session on arrays: returns a Prewhitening, as prewhiten() does.

    t: the sample times (not decreasing); counts: the counts of every curve,
    shape (curves, samples), or one curve.  The curve (default the one
    analysed, else 0) is reduced and its deletions left out as apply() makes
    them; the session's frequencies of that curve are fitted afresh and kept
    whatever their S/N, and further ones are found as prewhiten() finds
    them, until the next one has S/N below snr or a false-alarm probability
    above fap, or max_n are found in all (None: the session's settings), on
    the session's grid and noise box.  The result has one more attribute,
    notes: what of the session could not be applied (list of str).
    Residuals are given for every sample, deleted ones too.
    """
    return Prewhitening(self._prewhiten(t, counts, curve, snr, fap, max_n))


Session.prewhiten = _session_prewhiten
