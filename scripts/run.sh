#!/usr/bin/env bash
# Builds the viewer and opens it on the bundled sample run.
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
sample=$PWD/examples/sample.dat
[ -s "$sample" ] || bash examples/make_sample.sh "$sample"

if [ -n "${DISPLAY:-}" ]; then
    exec "$flick" -f "$sample"
fi

shot=$PWD/build/flick-sample.png
echo "No display: drawing the viewer's first picture into a PNG file."
"$flick" -f "$sample" -geometry 800x500 -png "$shot" >/dev/null
echo "Picture of the viewer: $shot"
