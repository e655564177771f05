#!/usr/bin/env bash
# Division of a target by comparison curves, answered on the terminal, and
# the divided curve saved to a file.
. "$(dirname "$0")/lib.sh" || exit 1

# target, two comparison stars, sky; the comparisons vary so that the
# division is visible in every sample
data=$WORK/run.txt
awk 'BEGIN { for (i = 0; i < 20; i++)
    printf "%.1f %d %d %d %d\n", 100 + 10 * i, 1000 + 7 * i, 400 + 3 * (i % 5),
           300 + 11 * (i % 3), 50 }' >"$data"

xvfb_start
flick_start -f "$data"
flick_window >/dev/null

send_keys shift+F1 $PAD          # curve 0 is the target
send_keys ctrl+r $PAD            # REDUCED mode

# Answers for curves 1, 2, 3, as typed on a terminal:
#   'x' is wrong (complaint, asked again), 'y' includes curve 1;
#   the line feed and 'Y' are wrong, 'y' includes curve 2; 'n' leaves out
#   the sky.
flick_type "xy"
flick_type "Yyn"
send_keys ctrl+d $PAD $PAD

saved=$WORK/divided.txt
flick_type "$saved"
send_keys ctrl+w $PAD

lines() { [ -f "$saved" ] && [ "$(wc -l <"$saved")" -eq 20 ]; }
wait_until 10 lines || fail "the divided curve was not saved"
wait_until 5 grep -qxF "$saved" "$WORK/out" || fail "file name not echoed"

# value(i) * (M / n) / S(i) with S the sum of both comparisons' counts,
# M the mean of S and n = 2
awk 'NR == FNR { s[NR - 1] = $3 + $4; tot += $3 + $4; v[NR - 1] = $2; t[NR - 1] = $1; nr++; next }
     { i = FNR - 1
       want = v[i] / s[i] * (tot / nr / 2)
       x = sprintf("%15.7f", t[i])
       if (substr($0, 1, 15) != x) { print "time of line " FNR ": " $0; bad = 1 }
       if ($2 == "" || (($2 - want) / want) ^ 2 > 1e-12) {
           print "line " FNR ": " $2 " instead of " want; bad = 1 } }
     END { exit bad }' "$data" "$saved" || fail "saved values are not the divided curve"

# exactly "%15.7lf %le" per line
grep -vqE '^ *[0-9]+\.[0-9]{7} [0-9]\.[0-9]{6}e[+-][0-9]{2}$' "$saved" \
    && fail "saved lines do not have the one-curve form"

kill -0 "$FLICK_PID" || fail "flick ended"
echo ok
