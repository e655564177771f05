#!/usr/bin/env bash
# Start-up as a user meets it: -help, switches, the file echo, missing
# file and display, and the Quit button.
. "$(dirname "$0")/lib.sh"

xvfb_start
printf '0.5 100 200 50\n1.5 110 190 55\n2.5 120 180 52\n' >"$WORK/run.dat"

# -help alone: the usage, status 0, and no window (it works even with no
# reachable display, since it ends before the display is opened).
DISPLAY=:none "$FLICK" -help >"$WORK/out" 2>"$WORK/err"
check_eq $? 0 "-help status"
check_contains "$WORK/err" "USAGE:" "-help usage"
check_contains "$WORK/err" " [ -display displayname ]  [ -geometry geom ]  [ -f filename ... ] " \
    "-help names the three switches in order"
"$FLICK" -help >/dev/null 2>&1
check_eq "$(xwininfo -root -children | grep -c '^ *0x')" 0 "-help opened a window"

# A missing file, and no file at all: " Cannot find file", status 1.
"$FLICK" -f "$WORK/nonexistent.dat" >"$WORK/out" 2>"$WORK/err" </dev/null
check_eq $? 1 "missing file status"
check_eq "$(cat "$WORK/err")" " Cannot find file" "missing file message"
"$FLICK" >"$WORK/out" 2>"$WORK/err" </dev/null
check_eq $? 1 "no -f status"
check_contains "$WORK/err" " Cannot find file" "no -f message"
"$FLICK" -f >"$WORK/out" 2>"$WORK/err" </dev/null
check_eq $? 1 "-f without a name: status"
check_contains "$WORK/err" " Cannot find file" "-f without a name: message"

# A display that cannot be opened.
"$FLICK" -display :9999 -f "$WORK/run.dat" >"$WORK/out" 2>"$WORK/err" </dev/null
check_eq $? 1 "bad display status"
check_contains "$WORK/err" "can't open display named :9999" "bad display message"

# An unknown switch is reported and start-up goes on: the window opens, the
# first line is echoed (followed by an empty line), Quit ends with 0.
flick_start -x -f "$WORK/run.dat"
flick_window >/dev/null
check_eq "$(cat "$WORK/err")" "$(printf '\nInvalid Switch: -x ')" "unknown switch report"
wait_until 5 grep -q . "$WORK/out" || fail "first line not echoed"
check_eq "$(od -c "$WORK/out" | head -n2)" \
    "$(printf '0.5 100 200 50\n\n' | od -c | head -n2)" "first line echo"
click_at 1 1
flick_wait_exit 10
check_eq "$FLICK_STATUS" 0 "Quit button exit status"
exit 0
