#!/usr/bin/env bash
# A spectrum leaves the times as read: after Control f, a RAW-mode save
# has the file's Julian Dates.  A refused spectrum leaves the curve showing
# its values against the times, and a save writes those times, not X = 0.
. "$(dirname "$0")/lib.sh"

# Julian Dates at uneven times; a target with a 1% sinusoid, a channel of
# zeros (its mean is zero: no spectrum), and a sky.
n=80
data=$WORK/run.txt
awk -v n=$n 'BEGIN {
    for (i = 0; i < n; i++) {
        t = 2460321.25 + (10 * i + 3 * sin(1.7 * i)) / 86400
        printf "%.7f %.3f 0 %d\n", t, 5000 * (1 + 0.01 * sin(i / 3.0)), 40 + i % 3
    }
}' >"$data"

# the save's first column against the file's times, its second against column $2
same_times() {  # saved-file value-column
    awk -v col="$2" 'NR == FNR { want[FNR] = sprintf("%15.7f", $1); v[FNR] = $col; next }
        substr($0, 1, 15) != want[FNR] { print "line " FNR ": " $0 " for time " want[FNR]; bad = 1 }
        ($2 - v[FNR]) ^ 2 > 1e-6 * (v[FNR] ^ 2 + 1e-12) { print "line " FNR ": value " $2 " not " v[FNR]; bad = 1 }
        END { if (FNR != NR - FNR) { print FNR " lines saved"; bad = 1 }; exit bad }' \
        "$data" "$1"
}

xvfb_start
flick_start -f "$data"
flick_window >/dev/null

send_keys shift+F1 $PAD          # curve 0
send_keys ctrl+t $PAD            # TRANSFORMED mode
send_keys ctrl+f $PAD
wait_until 10 grep -qxF "DFT done 1" "$WORK/out" || fail "the spectrum was not computed"

send_keys ctrl+u $PAD            # RAW mode
raw=$WORK/raw.txt
flick_type "$raw"
send_keys ctrl+w $PAD
wait_until 10 test -s "$raw" || fail "the RAW-mode save was not written"
sleep 0.5
same_times "$raw" 2 || fail "after a spectrum the RAW-mode save has not the file's times"

send_keys shift+F2 $PAD          # curve 1: all zeros
send_keys ctrl+t $PAD
send_keys ctrl+f $PAD
wait_until 10 grep -qF "FT of curve 1 refused: mean is zero or not finite" "$WORK/out" \
    || fail "the spectrum of a zero curve was not refused"
refused=$WORK/refused.txt
flick_type "$refused"
send_keys ctrl+w $PAD
wait_until 10 test -s "$refused" || fail "the save after a refused spectrum was not written"
sleep 0.5
same_times "$refused" 3 || fail "after a refused spectrum the save has not the times the curve shows"

kill -0 "$FLICK_PID" || fail "flick ended"
echo ok
