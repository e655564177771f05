#!/usr/bin/env bash
# An observer watching a run that is cut short and a terminal that goes
# away: the viewer must keep answering keys through both.
#  1. The view sits at the end of a 300-sample run when the file is replaced
#     by its first 50 lines: the re-read shows the short run from sample 0
#     and the cursor keys work on it again.
#  2. The terminal is closed while the division asks its questions: the
#     division is given up, the reduced values are untouched, and Quit still
#     ends the program with status 0.
. "$(dirname "$0")/lib.sh" || exit 1

run=$WORK/run.txt
awk 'BEGIN { for (i = 0; i < 300; i++)
    printf "%d %d %d %d\n", i, 1000 + 10 * (i % 4), 2000 + (i % 3), 100 }' >"$run"
live=$WORK/live.txt
cp "$run" "$live"

xvfb_start
flick_start -f "$live"
flick_window >/dev/null

scatter_lines() { grep -c '^First ' "$WORK/out"; }

# Re-read as often as allowed; view and cursor to the end of the run.
flick_type "1"
send_keys ctrl+c $PAD
wait_until 10 grep -qx "Ntimes = 1" "$WORK/out" || fail "no re-read"
send_keys shift+F1 ctrl+End $PAD

# The run is cut to its first 50 samples.
head -n 50 "$run" >"$WORK/short.txt"
mv "$WORK/short.txt" "$live"
n=$(grep -c '^Ntimes' "$WORK/out")
more_reads() { [ "$(grep -c '^Ntimes' "$WORK/out")" -ge $((n + 2)) ]; }
wait_until 10 more_reads || fail "the short file is not re-read"
kill -0 "$FLICK_PID" 2>/dev/null || fail "the viewer ended on a shorter file"

# Samples 0..3 of curve 0 are 1000, 1010, 1020, 1030; the cursor starts at
# the first sample in view, which must be sample 0 again.
send_keys shift+F1 Home ctrl+space period period period r $PAD
wait_until 10 test "$(scatter_lines)" -ge 1 || fail "no scatter after the cut"
check_eq "$(grep '^First ' "$WORK/out" | tail -n 1)" \
    "First 0 Last 3 Used 3 10.000000 1010.000000 101.000000" \
    "scatter of the first samples after the cut"

# The short run stays: slow the re-reads right down before the division.
flick_type "86400"
send_keys ctrl+c $PAD
sleep 2

# Division of curve 0 in REDUCED mode, terminal closed at the first question.
send_keys ctrl+r shift+F1 ctrl+d $PAD
sleep 0.5
exec {STDIN_FD}>&-
send_keys Home ctrl+space period period period r $PAD
wait_until 10 test "$(scatter_lines)" -ge 2 \
    || fail "keys are dead after the terminal closed during a division"
check_eq "$(grep '^First ' "$WORK/out" | tail -n 1)" \
    "First 0 Last 3 Used 3 10.000000 1010.000000 101.000000" \
    "reduced values after an abandoned division"

send_keys shift+ctrl+Escape
flick_wait_exit 10
check_eq "$FLICK_STATUS" 0 "exit status of Quit"
echo "ok"
