"""photkit: the time-series photometry kit's numerics for numpy.

Bindings over the kit's C++ libraries (pybind11).  The functions take numpy
arrays (or anything numpy turns into float64 arrays) and return numpy
arrays; long calls release the GIL, so threads run them side by side.

The astronomical routines, elementwise with numpy broadcasting:
    astgac, astgaq   equatorial <-> galactic coordinates
    astvre, astvsn, astvr   radial-velocity corrections
    astlvc           air -> vacuum wavelengths
    astprs, astcod, astmst  precession, rotation, sidereal time
The Earth velocity and position series: barvel1, barcor, gpre, preces.

Timing and period searches, returning result objects:
    minima           times of minimum (Kwee & van Woerden, symmetric polynomial)
    oc               cycle numbers, O-C and a fitted ephemeris
    bls, pdm         box least squares and phase dispersion periodograms
"""
from ._photkit import *  # noqa: F401,F403
