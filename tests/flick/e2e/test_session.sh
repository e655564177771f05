#!/usr/bin/env bash
# The session beside the data: a night's work -- samples deleted, the sky
# added, the target divided, two frequencies found, the view zoomed --
# survives kill -9: started again, the viewer shows the same readout, saves
# the same curve and the same frequency table.  Deletions stay on their
# samples by time when the file grows or a line is turned into a comment.
# freqfit --session and photkit.Session give the viewer's table.  A
# malformed or newer session file is refused and left as it is; -fresh,
# -session, -interval and -png.
. "$(dirname "$0")/lib.sh" || exit 1
command -v pamcut >/dev/null || fail "pamcut (netpbm) is not installed"

# A target pulsating at 9.3 and 14.1 c/d, two comparisons sharing its
# transparency changes, the sky last; deterministic scatter.
row() {
    awk -v i="$1" 'BEGIN {
        pi2 = 6.283185307179586
        x = i * 0.00713 + int(i / 150) * 0.6
        glass = 1 + 0.05 * sin(pi2 * 0.4 * x)
        star = 1 + 0.02 * sin(pi2 * (9.3 * x + 0.2)) + 0.01 * sin(pi2 * (14.1 * x + 0.7))
        printf "%.6f %.4f %.4f %.4f %.4f\n", 2459000.3 + x,
               1500 * star * glass + 2 * sin(i * i * 0.7), 1000 * glass + 2 * sin(i * 1.3),
               700 * glass + 2 * sin(i * 2.1), 40 + sin(i * 0.9)
    }'
}
data=$WORK/night.dat
{ echo "time target comp1 comp2 sky"; for i in $(seq 0 399); do row "$i"; done; } >"$data"
session=$data.session.json

foot() { shoot "$WORK/foot.ppm"; pamcut -top 280 -height 20 "$WORK/foot.ppm" | md5sum; }
tables() { grep -c '^Frequencies of curve 0' "$WORK/out"; }
tables_reach() { [ "$(tables)" -ge "$1" ]; }
stop_hard() {           # kill -9: nothing of the viewer's own ending runs
    kill -9 "$FLICK_PID"
    wait "$FLICK_PID" 2>/dev/null
    FLICK_PID=""
    exec {STDIN_FD}>&-
}
# start on $data (more switches in "$@") and wait for the first picture
start() {
    flick_start "$@" -f "$data"
    flick_window >/dev/null
    wait_drawn 20 "$WORK/first.ppm" "$(curve_rgb 1)" || fail "nothing drawn"
}
# the readout of the cursor sample, the curve saved (Control w) and the
# table saved (t), into $1.foot, $1.curve and $1.table
keep_state() {
    send_keys period comma $PAD
    sleep 0.5
    foot >"$1.foot"
    flick_type "$1.curve"
    send_keys ctrl+w $PAD
    wait_until 10 test -s "$1.curve" || fail "$1: the curve was not saved"
    flick_type "$1.table"
    send_keys t $PAD
    wait_until 10 test -s "$1.table" || fail "$1: the table was not saved"
}

xvfb_start

# ---- the night's work, then kill -9 ----
start
send_keys shift+F1 $PAD ctrl+r $PAD
send_keys period period period d d $PAD period period d $PAD     # samples 3, 4 and 7
send_keys 0 $PAD                                                 # the sky added
flick_type "yy"
send_keys ctrl+d $PAD                                            # by comp1 + comp2
send_keys n $PAD
wait_until 30 tables_reach 1 || fail "no first frequency"
send_keys n $PAD
wait_until 30 tables_reach 2 || fail "no second frequency"
send_keys shift+Right $PAD shift+Right $PAD                     # zoomed in twice
keep_state "$WORK/before"
stop_hard
test -s "$session" || fail "no session file beside the data"
check_eq "$(grep -vc '^#' "$WORK/before.table")" 2 "two frequencies before the kill"
check_eq "$(wc -l <"$WORK/before.curve")" 397 "400 samples less 3 deleted"

# ---- started again: the same readout, curve and table ----
start
wait_until 10 grep -q "^Session restored: 3 deletions, curve 0 divided by 1+2, 2 frequencies" \
    "$WORK/out" || fail "the restore was not said: $(grep Session "$WORK/out")"
keep_state "$WORK/after"
check_eq "$(cat "$WORK/after.foot")" "$(cat "$WORK/before.foot")" "the readout after the restart"
cmp -s "$WORK/before.curve" "$WORK/after.curve" || fail "the curve saved differs after the restart"
cmp -s "$WORK/before.table" "$WORK/after.table" || fail "the table differs after the restart:
$(diff "$WORK/before.table" "$WORK/after.table")"
stop_hard

# ---- freqfit --session and photkit.Session give the viewer's table ----
# (its two frequencies as the start, and no more: --max 2) in the columns
# both print, to a millionth of the errors; the errors, S/N
# and false-alarm probability as printed
same_table() {
    awk 'NR == FNR { if ($1 !~ /^#/) { f[$1] = $2; sf[$1] = $3; a[$1] = $4; sa[$1] = $5
                                        p[$1] = $6; sp[$1] = $7; rest[$1] = $3 $5 $7 $8 $9 }
                     next }
         $1 ~ /^#/ { next }
         { n++; d = $6 - p[$1]; d -= int(d + (d > 0 ? 0.5 : -0.5))
           if (($2 - f[$1]) ^ 2 > (1e-6 * sf[$1]) ^ 2 || ($4 - a[$1]) ^ 2 > (1e-6 * sa[$1]) ^ 2 \
               || d ^ 2 > (1e-6 * sp[$1]) ^ 2 || $3 $5 $7 $8 $9 != rest[$1]) {
               print "row " $1 ": " $0; bad = 1 } }
         END { exit bad || n != 2 }' "$WORK/before.table" "$1"
}
"$FLICK_BUILD/freq/freqfit" --session "$session" --max 2 "$data" >"$WORK/freqfit.table" \
    2>"$WORK/freqfit.err" || fail "freqfit --session: $(cat "$WORK/freqfit.err")"
same_table "$WORK/freqfit.table" || fail "freqfit --session's table is not the viewer's:
$(cat "$WORK/freqfit.table")
the viewer's:
$(cat "$WORK/before.table")"
if [ -d "$FLICK_BUILD/python/photkit" ]; then
    PYTHONPATH=$FLICK_BUILD/python /usr/bin/python3 - "$session" "$data" >"$WORK/python.table" <<'PY' \
        || fail "photkit.Session.prewhiten"
import sys
import numpy as np
import photkit
s = photkit.Session.read(sys.argv[1])
data = np.loadtxt(sys.argv[2], skiprows=1)
res = s.prewhiten(data[:, 0], data[:, 1:].T, max_n=2)
print("# n frequency sigma_f amplitude sigma_A phase sigma_phase snr fap combination")
for k in range(len(res)):
    print("%d %.15g %.3g %.10g %.3g %.10g %.3g %.4g %.3g %s" % (
        k + 1, res.f[k], res.sigma_f[k], res.amp[k], res.sigma_amp[k], res.phase[k],
        res.sigma_phase[k], res.snr[k], res.fap[k], res.combination[k] or "-"))
PY
    same_table "$WORK/python.table" || fail "photkit.Session's table is not the viewer's:
$(cat "$WORK/python.table")"
fi

# ---- the file grows: the old samples as they were, the new ones after ----
cp "$data" "$WORK/night.orig"
for i in $(seq 400 419); do row "$i"; done >>"$data"
start
wait_until 10 grep -q "^Session restored: 3 deletions" "$WORK/out" || fail "not restored after growth"
keep_state "$WORK/grown"
stop_hard
check_eq "$(wc -l <"$WORK/grown.curve")" 417 "the grown file: 20 samples more"
head -397 "$WORK/grown.curve" | cmp -s - "$WORK/before.curve" \
    || fail "the samples before the growth changed"

# ---- line 101 (sample 100) a comment: every other sample as before ----
cp "$WORK/night.orig" "$data"
sed -i '102s/^/# /' "$data"
gone=$(sed -n '102p' "$data" | awk '{ printf "%15.7f", $2 }')
start
wait_until 10 grep -q "^Session restored: 3 deletions" "$WORK/out" || fail "not restored after the rewrite"
keep_state "$WORK/rewritten"
stop_hard
grep -v "^$gone " "$WORK/before.curve" | cmp -s - "$WORK/rewritten.curve" \
    || fail "the deletions or the values moved when a line became a comment"
check_eq "$(wc -l <"$WORK/rewritten.curve")" 396 "one sample fewer"
cp "$WORK/night.orig" "$data"

# ---- a malformed and a newer session: refused, left, fresh start ----
cp "$session" "$WORK/good.session.json"
refused() {             # TEXT REASON: refused with the reason, left, fresh
    printf '%s' "$1" >"$session"
    start
    wait_until 10 grep -q "^Session refused: session file $session: $2" "$WORK/out" \
        || fail "no refusal of $1: $(grep Session "$WORK/out")"
    grep -q "starting fresh, the file left as it is and not written in this run" "$WORK/out" \
        || fail "the refusal does not say what the run does"
    send_keys shift+F1 $PAD d $PAD
    flick_type "$WORK/fresh.curve"
    send_keys ctrl+w $PAD
    wait_until 10 test -s "$WORK/fresh.curve" || fail "nothing saved after a refusal"
    stop_hard
    check_eq "$(cat "$session")" "$1" "the refused session file was changed"
    check_eq "$(wc -l <"$WORK/fresh.curve")" 399 "a fresh start: one deletion only"
    rm -f "$WORK/fresh.curve"
}
refused '{"version": 1, "deletions": {"0": [1, 2]' "not JSON"
refused '{"version": 7, "minima": []}' "written by a newer program (version 7)"

# ---- -session names the file; -fresh keeps the old one as the backup ----
start -session "$WORK/good.session.json"
wait_until 10 grep -q "^Session restored: 3 deletions" "$WORK/out" || fail "-session not read"
stop_hard
cp "$WORK/good.session.json" "$session"
start -fresh
send_keys shift+F1 $PAD
wait_until 10 test -s "$session" || fail "-fresh: no new session written"
stop_hard
cmp -s "$session.bak" "$WORK/good.session.json" || fail "-fresh: the old session not kept"
grep -q '"select": 0' "$session" || fail "-fresh: the new session does not hold the selection"
grep -q '"table": \[\]' "$session" || fail "-fresh: the new session is not fresh"

# ---- -interval over the session's; -png shows the session, writes nothing ----
cp "$WORK/good.session.json" "$session"
start -interval 1
wait_until 10 grep -q "^Ntimes = 2" "$WORK/out" || fail "-interval 1: no re-read every second"
stop_hard
flick_start -interval 0 -f "$data"
flick_wait_exit 10
check_eq "$FLICK_STATUS" 1 "-interval 0 refused"
check_contains "$WORK/err" "-interval needs a whole number of seconds from 1 to 86400" "-interval 0"
before=$(md5sum <"$session")
(unset DISPLAY; "$FLICK" -f "$data" -png "$WORK/with.png" >"$WORK/png.out" 2>&1) || fail "-png"
(unset DISPLAY; "$FLICK" -f "$data" -fresh -png "$WORK/without.png" >/dev/null 2>&1) || fail "-png -fresh"
check_eq "$(md5sum <"$session")" "$before" "-png changed the session file"
check_contains "$WORK/png.out" "Session restored: 3 deletions" "-png did not restore the session"
cmp -s "$WORK/with.png" "$WORK/without.png" && fail "-png drew the same picture with and without the session"
echo ok
