#!/usr/bin/env bash
# Builds the viewer and opens it on the bundled sample run.
#
# With a display (DISPLAY set) the viewer opens there; quit with its Quit
# button.  With no display the viewer runs for a few seconds on a private
# virtual X server and a screenshot of its window is saved as a PNG file,
# whose path is printed.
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
tmp=$(mktemp -d)
xvfb_pid="" flick_pid=""
cleanup() {
    [ -n "$flick_pid" ] && kill "$flick_pid" 2>/dev/null && { wait "$flick_pid" 2>/dev/null || true; }
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && { wait "$xvfb_pid" 2>/dev/null || true; }
    rm -rf "$tmp"
    return 0
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" \
    >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "run.sh: the virtual X server did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$tmp/display")"

echo "No display: running flick on a virtual X server for a few seconds."
"$flick" -f "$sample" </dev/null &
flick_pid=$!
win=""
for _ in $(seq 100); do
    win=$(xwininfo -root -children 2>/dev/null \
        | awk '$1 ~ /^0x/ && $2 ~ /flick":?$/ { print $1; exit }')
    [ -n "$win" ] && break
    kill -0 "$flick_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$win" ] || { echo "run.sh: flick did not open its window" >&2; exit 1; }
sleep 3
xwd -silent -id "$win" | xwdtopnm 2>/dev/null | pnmtopng >"$shot"
echo "Screenshot of the viewer: $shot"
