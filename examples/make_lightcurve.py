#!/usr/bin/python3
"""Writes a light curve as a space telescope delivers it, for trying the
viewer on: a FITS binary table with TIME (BJD - 2457000, TDB), SAP_FLUX,
SAP_BKG and PDCSAP_FLUX in e-/s, and QUALITY.

The star pulsates in two modes (12.3456 c/d at 6 ppt, 17.891 c/d at 2.5
ppt), sampled every 2 minutes for 12 days with a gap of 1.4 days in the
middle (the data downlink), a short stretch of NaN fluxes and a few
samples flagged in QUALITY.  The random numbers are seeded: the file is
the same every time.

usage: make_lightcurve.py OUT.fits
"""
import sys

import numpy as np
from astropy.io import fits

CADENCE = 2.0 / 1440.0          # days
START, DAYS = 2100.0, 12.0      # BTJD
GAP = (2105.8, 2107.2)          # no data: 1.4 days
MODES = ((12.3456, 6e-3, 0.1), (17.891, 2.5e-3, 0.6))   # c/d, relative, phase
LEVEL, SKY = 52000.0, 1800.0    # e-/s


def main(out):
    rng = np.random.default_rng(20260101)
    t = np.arange(START, START + DAYS, CADENCE)
    t = t[(t < GAP[0]) | (t >= GAP[1])]
    signal = sum(a * np.sin(2 * np.pi * (f * (t - START) + p)) for f, a, p in MODES)
    trend = 1.0 + 0.004 * np.sin(2 * np.pi * (t - START) / 9.0)
    sky = SKY + 150.0 * np.cos(2 * np.pi * (t - START)) + rng.normal(0, 15, t.size)
    pdc = LEVEL * (1.0 + signal) + rng.normal(0, 60, t.size)
    sap = pdc * trend
    quality = np.zeros(t.size, dtype=np.int32)
    quality[rng.choice(t.size, 25, replace=False)] = 128          # flagged
    nan = (t > 2102.30) & (t < 2102.45)                             # lost fluxes
    pdc[nan] = np.nan
    sap[nan] = np.nan
    cols = [fits.Column(name="TIME", format="D", unit="BJD - 2457000, days", array=t),
            fits.Column(name="SAP_FLUX", format="E", unit="e-/s", array=sap),
            fits.Column(name="SAP_BKG", format="E", unit="e-/s", array=sky),
            fits.Column(name="PDCSAP_FLUX", format="E", unit="e-/s", array=pdc),
            fits.Column(name="QUALITY", format="J", array=quality)]
    table = fits.BinTableHDU.from_columns(cols, name="LIGHTCURVE")
    for key, value in (("TIMEREF", "SOLARSYSTEM"), ("TIMESYS", "TDB"), ("TIMEUNIT", "d"),
                       ("BJDREFI", 2457000), ("BJDREFF", 0.0), ("OBJECT", "example star")):
        table.header[key] = value
    fits.HDUList([fits.PrimaryHDU(), table]).writeto(out, overwrite=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
