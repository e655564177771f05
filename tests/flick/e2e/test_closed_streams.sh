#!/usr/bin/env bash
# Started with standard input, output and error closed, the viewer must not
# let the X connection take their numbers: a file-name question then reads
# end of input (no file is saved under a name made of protocol bytes), and
# the echo of the first line does not reach the X socket, so the window
# still answers keys.
. "$(dirname "$0")/lib.sh" || exit 1

data=$WORK/run.txt
awk 'BEGIN { for (i = 0; i < 50; i++) printf "%d %d %d\n", i, 300 + i, 20 }' >"$data"
mkdir "$WORK/cwd"

xvfb_start
for closed in '<&-' '>&- 2>&- </dev/null' '<&- >&- 2>&-'; do
    (cd "$WORK/cwd" && eval "exec \"\$FLICK\" -f \"\$data\" $closed") &
    FLICK_PID=$!
    flick_window >/dev/null
    send_keys shift+F1 ctrl+w shift shift shift shift a b c space Return
    send_keys shift+ctrl+Escape
    flick_wait_exit 10
    check_eq "$FLICK_STATUS" 0 "exit status with $closed"
    check_eq "$(ls -A "$WORK/cwd")" "" "files saved with $closed"
done
echo PASS
