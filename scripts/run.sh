#!/usr/bin/env bash
# Builds the viewer and opens it on a realistic run: the FITS light curve
# of examples/make_lightcurve.py (a gap, NaN and flagged samples).
#
# With a display (DISPLAY set) the viewer opens there; quit with its Quit
# button.  With no display the viewer draws its first picture into a PNG
# file (flick -png, no X server needed), whose path is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target flick >/dev/null
flick=$PWD/build/flick/flick
# A realistic run: a FITS light curve with a gap, NaN and flagged samples.
run=$PWD/build/lightcurve.fits
[ -s "$run" ] || /usr/bin/python3 examples/make_lightcurve.py "$run"

if [ -n "${DISPLAY:-}" ]; then
    exec "$flick" -geometry 900x560 -f "$run"
fi

shot=$PWD/build/flick-lightcurve.png
echo "No display: drawing the viewer's first picture into a PNG file."
"$flick" -f "$run" -geometry 900x560 -png "$shot" >/dev/null
echo "Picture of the viewer: $shot"
