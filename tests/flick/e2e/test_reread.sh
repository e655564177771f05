#!/usr/bin/env bash
# A file that an acquisition program is still writing: with a short
# re-read interval the viewer reads it again and again and the new samples
# appear on screen.
. "$(dirname "$0")/lib.sh" || exit 1

# the run to play back: target, comparison, sky
run=$WORK/run.txt
awk 'BEGIN { for (i = 0; i < 14; i++)
    printf "%d %d %d %d\n", i, 1000 + 100 * (i % 3), 500, 50 + 20 * (i % 2) }' >"$run"
live=$WORK/live.txt

# The acquisition has begun: 4 lines at once, then one a second, each in
# two writes half a second apart (a half-written line is left alone).
"$FLICK_SRC/examples/acquire.sh" -i 1 -s -f 4 "$run" "$live" &
acq=$!
started() { [ -f "$live" ] && [ "$(wc -l <"$live")" -ge 4 ]; }
wait_until 5 started || fail "the simulator wrote nothing"

xvfb_start
flick_start -classic -f "$live"
flick_window >/dev/null

area=$(( 500 * 236 ))
plot_points() {   # lit pixels of the plot area (no strips, no button)
    shoot "$WORK/shot.ppm"
    echo $(( area - $(count_colour "$WORK/shot.ppm" 000000 0 30 499 265) ))
}
drawn() { [ "$(plot_points)" -gt 0 ]; }
wait_until 10 drawn || fail "the first load is not drawn"
before=$(plot_points)

# New interval: 1 second.
flick_type "1"
send_keys ctrl+c $PAD

wait_until 15 grep -qx "Ntimes = 2" "$WORK/out" || fail "the file is not re-read"
grep -qx "Ntimes = 1" "$WORK/out" || fail "the first re-read is not numbered 1"

wait "$acq" || fail "the simulator failed"
cmp -s "$run" "$live" || fail "the simulator did not play the whole run"

# once the whole run has arrived, the view shows it: more points than at
# load
grown() { [ "$(plot_points)" -gt "$before" ]; }
wait_until 15 grown || fail "the new samples do not appear ($before lit pixels at load)"
after=$(plot_points)

# the re-reads are numbered 1, 2, 3, ... without a gap
awk '/^Ntimes = / { n++; if ($3 != n) { print "got " $3 " as re-read " n; bad = 1 } }
     END { exit bad || n < 3 }' "$WORK/out" || fail "re-reads are not numbered in order"

kill -0 "$FLICK_PID" || fail "flick ended"

# The view follows the newest samples: 150 samples in a 100-sample view,
# every tenth one lit.  Three more samples arrive; at the next re-read the
# view starts at sample 3 (its offset 0 plus the growth), so the lit
# columns move from x = 0, 50, 100 ... to x = 35, 85, 135 ...
kill "$FLICK_PID" 2>/dev/null
wait "$FLICK_PID" 2>/dev/null
FLICK_PID=""
exec {STDIN_FD}>&-
follow=$WORK/follow.txt
awk 'BEGIN { for (j = 0; j < 150; j++) printf "%d %d\n", j, j % 10 ? 0 : 1000 }' >"$follow"
flick_start -classic -f "$follow"
flick_window >/dev/null
rereads_past() { [ "$(grep -c "^Ntimes" "$WORK/out")" -ge "$1" ]; }
lit() {   # succeeds when column $1 of the plot area holds a drawn pixel
    [ -n "$(column_colours "$WORK/follow.ppm" "$1" 30 265)" ]
}
at_start() { shoot "$WORK/follow.ppm"; lit 50 && lit 100 && ! lit 85; }
wait_until 10 at_start || fail "follow: the first view does not start at sample 0"
awk 'BEGIN { for (j = 150; j < 153; j++) printf "%d %d\n", j, j % 10 ? 0 : 1000 }' >>"$follow"
flick_type "1"
send_keys ctrl+c $PAD
moved() { shoot "$WORK/follow.ppm"; lit 35 && lit 85 && lit 135 && ! lit 50 && ! lit 100; }
wait_until 15 moved || fail "follow: the view did not move by the 3 new samples"
# later re-reads without growth keep the view where it is
n=$(grep -c "^Ntimes" "$WORK/out")
wait_until 10 rereads_past $((n + 2)) || fail "follow: no further re-reads"
moved || fail "follow: the view moved although the file did not grow"

# Frozen view (Tab): re-reads take the new samples in but do not redraw.
# Two re-reads after the key, it has surely been handled.
n=$(grep -c "^Ntimes" "$WORK/out")
send_keys Tab $PAD
wait_until 10 rereads_past $((n + 2)) || fail "frozen: no re-read after the key"
awk 'BEGIN { for (j = 153; j < 158; j++) printf "%d %d\n", j, j % 10 ? 0 : 1000 }' >>"$follow"
n=$(grep -c "^Ntimes" "$WORK/out")
wait_until 10 rereads_past $((n + 2)) || fail "frozen: no further re-reads"
moved || fail "frozen: the view changed at a re-read"
echo "ok: the view follows the growth, and stays when frozen"
echo "ok ($before lit pixels at load, $after with the whole run)"
