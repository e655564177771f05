#!/usr/bin/env bash
# The timing and period-search keys from the keyboard: the cursor put near
# an eclipse's minimum and the view zoomed to it, e times the minimum (the
# terminal says the time, which lies within its error of the true one),
# Shift t saves the table of minima; in TRANSFORMED mode v shows the BLS
# periodogram of a transit, and the terminal says its period.
. "$(dirname "$0")/lib.sh"

# 10 days of 4000 samples: curve 0 a transit of period 1.7 d (1 % deep,
# 0.08 d long), curve 1 one eclipse 40 % deep about T0 (Gaussian, sigma
# 0.012 d), both with noise of 0.3 % in counts; the sky last.
T0=2460003.30012
data=$WORK/run.txt
awk -v t0=$T0 'BEGIN {
    srand(25)
    for (i = 0; i < 4000; i++) {
        t = 2460000 + i * 0.0025
        ph = (t - 2459999.9) / 1.7; ph -= int(ph)
        n1 = (rand() + rand() + rand() - 1.5) * 2 * 0.003
        n2 = (rand() + rand() + rand() - 1.5) * 2 * 0.003
        x = (t - t0) / 0.012
        printf "%.5f %.3f %.3f 40\n", t, 10000 * (1 - (ph < 0.08 / 1.7 ? 0.01 : 0) + n1),
               10000 * (1 - 0.4 * exp(-0.5 * x * x) + n2)
    }
}' >"$data"

xvfb_start
flick_start -geometry 700x400 -f "$data"
flick_window >/dev/null
wait_drawn 20 "$WORK/first.ppm" "$(curve_rgb 1)" || fail "curve 1 not drawn"

# curve 1, the cursor on sample 1320 (t = T0 - 0.00012), the view zoomed
# six times about it (10 d / 64: the eclipse fills about half of it)
send_keys shift+F2 $PAD
send_keys ctrl+period ctrl+period ctrl+period ctrl+period ctrl+period ctrl+period \
    ctrl+period ctrl+period ctrl+period ctrl+period ctrl+period ctrl+period ctrl+period \
    shift+period shift+period $PAD
send_keys shift+Right shift+Right shift+Right shift+Right shift+Right shift+Right $PAD
send_keys e $PAD
wait_until 10 grep -q '^Minimum 1 of curve 1: t = ' "$WORK/out" || fail "no minimum said"
line=$(grep '^Minimum 1 of curve 1: t = ' "$WORK/out")
awk -v t0=$T0 '{ t = $8; s = $10; d = t - t0; if (d < 0) d = -d
                 exit !(s > 0 && s < 0.001 && d <= 3 * s) }' <<<"$line" \
    || fail "the minimum is not within 3 errors of $T0: $line"

table=$WORK/minima.txt
flick_type "$table"
send_keys shift+t $PAD
wait_until 10 grep -q "^Minima table saved to $table\$" "$WORK/out" || fail "no save said"
check_eq "$(head -1 "$table")" "# cycle time sigma o_c method npts depth" "the table's head"
awk -v t0=$T0 'NR == 2 { t = $2; s = $3; d = t - t0; if (d < 0) d = -d
                          ok = $1 == "-" && $4 == "-" && $5 == "kvw" && s > 0 && d <= 3 * s }
               END { exit !(NR == 2 && ok) }' "$table" \
    || fail "the saved minimum is not one line within 3 errors of $T0: $(cat "$table")"

# TRANSFORMED mode, curve 0, its BLS periodogram
send_keys ctrl+t $PAD
send_keys shift+F1 $PAD
send_keys v $PAD
wait_until 60 grep -q '^BLS periodogram of curve 0: best period ' "$WORK/out" \
    || fail "no BLS periodogram said"
period=$(sed -n 's/^BLS periodogram of curve 0: best period \([^ ]*\) .*/\1/p' "$WORK/out")
# the transit resolved over the span: within its duration over the cycles
awk -v p="$period" 'BEGIN { d = p - 1.7; if (d < 0) d = -d; exit !(d <= 0.08 * 1.7 / 10) }' \
    || fail "BLS period $period, not 1.7"
wait_drawn 10 "$WORK/bls.ppm" "$(curve_rgb 0)" || fail "the periodogram is not drawn"
exit 0
