#!/usr/bin/env bash
# The user's work survives re-reads of a growing file: a sample deleted with
# d stays deleted, and the sky added with 0 stays added -- the readout and a
# save after two re-reads show the counts plus the sky.
. "$(dirname "$0")/lib.sh" || exit 1
command -v pamcut >/dev/null || fail "pamcut (netpbm) is not installed"

# target, comparison, sky
row() { awk -v i="$1" 'BEGIN { printf "%.1f %d %d %d\n", 100 + i, 1000 + 10 * i, 500, 50 + i }'; }
data=$WORK/run.txt
for i in 0 1 2 3 4 5; do row $i; done >"$data"

# Foot strip: the bottom 20 rows of the 500x300 window.
foot() { shoot "$WORK/foot.ppm"; pamcut -top 280 -height 20 "$WORK/foot.ppm" | md5sum; }
pad="shift shift shift shift"

# What the readout of sample 2 of curve 0 looks like when its value is the
# counts plus the sky: a file holding those sums, in REDUCED mode (the
# readout names the mode's values).
xvfb_start
summed=$WORK/summed.txt
awk '{ printf "%s %d %s %s\n", $1, $2 + $4, $3, $4 }' "$data" >"$summed"
flick_start -f "$summed"
flick_window >/dev/null
send_keys shift+F1 $pad ctrl+r $pad period period comma period $pad
sleep 1
want=$(foot)
kill "$FLICK_PID" 2>/dev/null
wait "$FLICK_PID" 2>/dev/null
FLICK_PID=""
exec {STDIN_FD}>&-

flick_start -f "$data"
flick_window >/dev/null
wait_until 10 grep -q '^100.0 1000 500 50' "$WORK/out" || fail "the data was not loaded"
# curve 0, REDUCED mode, sky added, sample 2 deleted
send_keys shift+F1 $pad ctrl+r $pad 0 $pad period period d $pad

row 6 >>"$data"
flick_type "1"
send_keys ctrl+c $pad
wait_until 15 grep -qx "Ntimes = 1" "$WORK/out" || fail "no first re-read"
row 7 >>"$data"
wait_until 15 grep -qx "Ntimes = 3" "$WORK/out" || fail "no third re-read"

# the readout of sample 2 shows the counts plus the sky (the interval
# question ended the selection; d moved the cursor on to sample 3)
send_keys shift+F1 $pad comma $pad
shows_sum() { [ "$(foot)" = "$want" ]; }
wait_until 10 shows_sum || fail "the readout does not show the counts plus the sky"

saved=$WORK/saved.txt
flick_type "$saved"
send_keys ctrl+w $pad
lines() { [ -f "$saved" ] && [ "$(wc -l <"$saved")" -ge 7 ]; }
wait_until 10 lines || fail "nothing saved"
# every sample but the deleted one, each the counts plus the sky
awk 'NR == FNR { if (FNR != 3) { t[++n] = $1; v[n] = $2 + $4 } ; next }
     { m++
       if ($1 + 0 != t[m] || $2 + 0 != v[m]) {
           print "line " m ": " $0 " instead of " t[m] " " v[m]; bad = 1 } }
     END { if (m != n) { print m " lines saved, " n " expected"; bad = 1 }; exit bad }' \
    "$data" "$saved" || fail "the save lost the deletion or the sky"
kill -0 "$FLICK_PID" || fail "flick ended"
echo "ok: after $(grep -c '^Ntimes' "$WORK/out") re-reads the deletion and the sky stay"
