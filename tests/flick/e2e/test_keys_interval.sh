#!/usr/bin/env bash
# Control+c asks for a new re-read interval on the terminal.  An answer
# below 1 s, or one that is not a number, keeps the interval (2000 s: no
# re-read happens) and the program goes on; an interval of 1 s makes the file re-read, which
# prints "Ntimes = 1", "Ntimes = 2", ...
. "$(dirname "$0")/lib.sh"

xvfb_start
awk 'BEGIN { for (i = 0; i < 50; i++) printf "%d %d %d\n", i, 300 + i, 20 }' >"$WORK/data"
flick_start -f "$WORK/data"
flick_window >/dev/null

scatter_count() { grep -c '^First ' "$WORK/out"; }
has_scatter_lines() { [ "$(scatter_count)" -ge "$1" ]; }

# Not a number: the line is dropped, the interval stays, keys still work.
flick_type "soon"
send_keys ctrl+c
send_keys shift+F1 ctrl+space period period r
wait_until 10 has_scatter_lines 1 || fail "no answer to keys after a bad interval"
grep -q '^Ntimes' "$WORK/out" && fail "re-read although the interval was not changed"

# Below 1 s: refused with a message, the interval stays (no re-reads).
flick_type "-1"
send_keys ctrl+c shift shift shift
wait_until 5 grep -q '^The interval must be 1 to 86400 s: it stays 2000 s$' "$WORK/out" \
    || fail "no refusal of the interval -1"
sleep 2
grep -q '^Ntimes' "$WORK/out" && fail "re-read after the refused interval -1"

# 1 second: the re-reads follow one another.
flick_type "1"
send_keys ctrl+c
wait_until 15 grep -q '^Ntimes = 2$' "$WORK/out" || fail "no re-read after an interval of 1 s"
check_contains "$WORK/out" "Ntimes = 1" "first re-read"

# Back to a long interval: the re-reads stop.
flick_type "3600"
send_keys ctrl+c shift+F1 r    # the refresh has deselected the curve
wait_until 10 has_scatter_lines 2 || fail "no answer to keys after the interval 3600"
# the keys are handled in order: the new interval is in force now
n=$(grep -c '^Ntimes' "$WORK/out")
sleep 2.5
check_eq "$(grep -c '^Ntimes' "$WORK/out")" "$n" "re-reads after the interval went back to 3600 s"

# End of input on the terminal: the interval stays and the program goes on.
exec {STDIN_FD}>&-
send_keys ctrl+c shift+F1 r
wait_until 10 has_scatter_lines 3 || fail "no answer to keys after end of input"
check_eq "$(grep -c '^Ntimes' "$WORK/out")" "$n" "re-reads after end of input"

send_keys shift+ctrl+Escape
flick_wait_exit 10
check_eq "$FLICK_STATUS" 0 "exit status"
echo PASS
