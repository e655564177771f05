#!/usr/bin/env bash
# Draws the README's pictures of the viewer again, from a realistic run:
# the light curve of examples/make_lightcurve.py (a FITS table as a space
# telescope delivers it: BJD_TDB, e-/s, a gap of 1.4 days, NaN fluxes and
# flagged samples).
#
#   docs/flick-lightcurve.png   the first picture of the run (flick -png)
#   docs/flick-spectrum.png     PDCSAP_FLUX's amplitude spectrum about its
#                               modes, as the window shows it (Control p)
#   docs/flick-frequencies.txt  the frequency table of two steps of
#                               prewhitening (n n)
#   docs/flick-fold.png         the phase diagram on the first frequency
#   docs/flick-sample-*.png     the bundled sample run in the three modes
#
# Needs the built viewer (build/flick/flick), Xvfb, xdotool and python3
# with numpy and astropy (scripts/deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
flick=$PWD/build/flick/flick
[ -x "$flick" ] || { echo "build the viewer first (cmake --build build)" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=""
flick_pid=""
cleanup() {
    [ -n "$flick_pid" ] && kill "$flick_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

docs=$PWD/docs
lc=lightcurve.fits              # the name the pictures show
/usr/bin/python3 examples/make_lightcurve.py "$work/$lc"
(cd "$work" && "$flick" -f "$lc" -geometry 900x560 -png "$docs/flick-lightcurve.png" >/dev/null)
for m in raw reduced transformed; do
    "$flick" -f examples/sample.dat -geometry 800x500 -mode $m -png docs/flick-sample-$m.png \
        >/dev/null
done

# The window, driven from the keyboard under a private X server.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
mkfifo "$work/stdin"
(cd "$work" && exec "$flick" -geometry 900x560+0+0 -f "$lc" <stdin >out 2>&1) &
flick_pid=$!
exec 4>"$work/stdin"
win=""
for _ in $(seq 100); do
    win=$(xwininfo -root -children 2>/dev/null | awk '$2 ~ /flick":?$/ { print $1; exit }')
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || { echo "no window" >&2; exit 1; }
sleep 1
pad="shift shift shift shift"
keys() { xdotool mousemove --window "$win" 450 280; xdotool key --delay 40 "$@"; sleep 0.5; }
wait_for() { for _ in $(seq 300); do grep -q "$1" "$work/out" && return 0; sleep 0.1; done; return 1; }

# PDCSAP_FLUX alone (Delete hides the selected curve), its spectrum, the
# view zoomed about 15 c/d (cursor on sample 360, four zoom steps in).
keys shift+F1 $pad Delete $pad shift+F3 $pad Delete $pad shift+F2 $pad
keys ctrl+t $pad ctrl+f $pad
wait_for "DFT done 1"
keys ctrl+period ctrl+period ctrl+period shift+period shift+period shift+period \
     shift+period shift+period shift+period $pad
keys shift+Right $pad shift+Right $pad shift+Right $pad shift+Right $pad
echo "$docs/flick-spectrum.png" >&4
keys ctrl+p $pad
wait_for "Picture written to .*flick-spectrum.png"
keys n $pad
wait_for "^Frequencies of curve 1"
keys n $pad
for _ in $(seq 100); do [ "$(grep -c '^Frequencies of curve 1' "$work/out")" -ge 2 ] && break; sleep 0.1; done
awk '/^Frequencies of curve/ { n++ } n == 2' "$work/out" | sed '/^$/q' >"$docs/flick-frequencies.txt"
f1=$(awk '/^#/ { next } /^ *1 / { print $2; exit }' "$docs/flick-frequencies.txt")
echo "$f1" >&4
keys ctrl+u $pad f $pad
wait_for "Phase diagram of curve 1"
echo "$docs/flick-fold.png" >&4
keys ctrl+p $pad
wait_for "Picture written to .*flick-fold.png"
echo "Pictures redrawn in docs/"
