#!/usr/bin/env bash
# Prewhitening from the keyboard: n finds the frequencies one at a time and
# prints the table, z takes the last one back, t saves the table, g sets the
# frequency range.
. "$(dirname "$0")/lib.sh"

# Two sinusoids, 2% at 15 c/d and 0.8% at 23.7 c/d, on a level of 10000,
# with a little deterministic scatter, and a constant sky.
data=$WORK/run.txt
awk 'BEGIN {
    pi2 = 6.283185307179586
    for (i = 0; i < 600; i++) {
        t = i * 0.002 + 0.0004 * sin(i * 1.3)
        v = 10000 * (1 + 0.02 * sin(pi2 * (15 * t + 0.1)) + 0.008 * sin(pi2 * (23.7 * t + 0.6)))
        printf "%.7f %.4f 40\n", 2460000.5 + t, v + 3 * sin(i * i * 0.7)
    }
}' >"$data"

xvfb_start
flick_start -f "$data"
flick_window >/dev/null
# keys sent before the first picture could meet a window still loading
wait_drawn 20 "$WORK/first.ppm" "$(curve_rgb 0)" || fail "curve 0 not drawn"
pad="shift shift shift shift"

# The rows of the last table printed: "n f sigma_f A sigma_A phase sigma_phase snr".
last_table() {
    awk '/^Frequencies of curve/ { n = 0; delete row; next }
         /^[0-9]+ [0-9.e+-]+ / { row[++n] = $0 }
         END { for (i = 1; i <= n; i++) print row[i] }' "$WORK/out"
}
tables() { grep -c '^Frequencies of curve 0' "$WORK/out"; }
# A condition for wait_until, counted afresh at each try.
tables_reach() { [ "$(tables)" -ge "$1" ]; }

# With no curve selected n finds nothing: the first table comes after the
# selection.
send_keys n $pad
send_keys shift+F1 $pad ctrl+t $pad
send_keys n $pad
wait_until 20 tables_reach 1 || fail "no table after the first n"
check_eq "$(tables)" 1 "a table was printed with no curve selected"
rows=$(last_table)
check_eq "$(echo "$rows" | wc -l)" 1 "one frequency after one step"
echo "$rows" | awk '{ exit !($1 == 1 && ($2 - 15) ^ 2 < 1e-4 && ($4 - 200) ^ 2 < 4 && $8 >= 4) }' \
    || fail "first frequency is not 15 c/d of amplitude 200: $rows"

send_keys n $pad
wait_until 20 tables_reach 2 || fail "no table after the second n"
rows=$(last_table)
check_eq "$(echo "$rows" | wc -l)" 2 "two frequencies after two steps"
echo "$rows" | awk 'NR == 2 { exit !(($2 - 23.7) ^ 2 < 1e-4 && ($4 - 80) ^ 2 < 4) }' \
    || fail "second frequency is not 23.7 c/d of amplitude 80: $rows"

send_keys z $pad
wait_until 20 tables_reach 3 || fail "no table after z"
check_eq "$(last_table | wc -l)" 1 "z did not take the last frequency back"

saved=$WORK/table.txt
flick_type "$saved"
send_keys t $pad
wait_until 10 [ -s "$saved" ] || fail "the table was not saved"
check_eq "$(head -1 "$saved")" "# n frequency sigma_f amplitude sigma_A phase sigma_phase snr fap combination" \
    "saved table header"
check_eq "$(grep -vc '^#' "$saved")" 1 "saved table rows"

# A range of 20..30 c/d: the refit keeps 15 c/d, the next step finds 23.7.
flick_type "20 30 10"
send_keys g $pad
wait_until 20 tables_reach 4 || fail "no table after g"
send_keys n $pad
wait_until 20 tables_reach 5 || fail "no table after n in the new range"
last_table | awk 'NR == 2 { exit !(($2 - 23.7) ^ 2 < 1e-4) }' \
    || fail "the step in 20..30 c/d did not find 23.7: $(last_table)"
exit 0
