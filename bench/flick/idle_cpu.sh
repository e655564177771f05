#!/usr/bin/env bash
# idle_cpu.sh - processor time of a viewer that sits idle on the sample run.
#
#   bash bench/flick/idle_cpu.sh [FLICK] [SECONDS]
#
# Starts the viewer (default build/flick/flick) on examples/sample.dat under
# a private Xvfb, waits until its window is up and drawn, then reads its user
# and system time from /proc/<pid>/stat before and after SECONDS (default
# 10) of doing nothing, and prints the share of one processor it used.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
flick=${1:-$root/build/flick/flick}
secs=${2:-10}
sample=$root/examples/sample.dat
[ -x "$flick" ] || { echo "idle_cpu.sh: no program $flick" >&2; exit 1; }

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
export DISPLAY=":$(head -n1 "$tmp/display")"

mkfifo "$tmp/stdin"
"$flick" -f "$sample" <"$tmp/stdin" >/dev/null 2>&1 &
flick_pid=$!
exec 7>"$tmp/stdin"
for _ in $(seq 100); do
    xwininfo -root -children 2>/dev/null | grep -q 'flick":' && break
    sleep 0.1
done
sleep 1        # let the first drawing finish

# fields 14 and 15 of /proc/<pid>/stat: user and system time, clock ticks
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$flick_pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$secs"
t1=$(ticks)
kill -0 "$flick_pid" || { echo "idle_cpu.sh: the viewer ended" >&2; exit 1; }
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$secs" 'BEGIN {
    printf "idle viewer: %d ticks (%.3f s of processor) in %d s: %.2f %% of one core\n",
           d, d / hz, s, 100 * d / hz / s }'
