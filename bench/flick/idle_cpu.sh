#!/usr/bin/env bash
# idle_cpu.sh - processor time of a viewer that sits idle on the sample run.
#
#   bash bench/flick/idle_cpu.sh [FLICK] [SECONDS]
#
# Starts the viewer (default build/flick/flick) on examples/sample.dat under
# a private Xvfb, waits until its window is up and drawn, then reads its user
# and system time from /proc/<pid>/stat before and after SECONDS (default
# 10) of doing nothing, and prints the share of one processor it used.
# No -e: the harness's exit trap, which ends the viewer and the server,
# must run to its end.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
flick=${1:-$root/build/flick/flick}
secs=${2:-10}
sample=$root/examples/sample.dat
[ -x "$flick" ] || { echo "idle_cpu.sh: no program $flick" >&2; exit 1; }

# The end-to-end harness starts the server and the viewer and cleans up.
FLICK=$flick
. "$root/tests/flick/e2e/lib.sh"
xvfb_start
flick_start -f "$sample"
flick_window >/dev/null
sleep 1        # let the first drawing finish

# fields 14 and 15 of /proc/<pid>/stat: user and system time, clock ticks
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$FLICK_PID/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks) || fail "cannot read the viewer's processor time"
sleep "$secs"
kill -0 "$FLICK_PID" 2>/dev/null || fail "the viewer ended"
t1=$(ticks) || fail "cannot read the viewer's processor time"
awk -v d=$((t1 - t0)) -v hz="$hz" -v s="$secs" 'BEGIN {
    printf "idle viewer: %d ticks (%.3f s of processor) in %d s: %.2f %% of one core\n",
           d, d / hz, s, 100 * d / hz / s }'
