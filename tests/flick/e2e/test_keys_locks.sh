#!/usr/bin/env bash
# Keys of the viewer with Num Lock and Caps Lock on still work; key
# releases and keys without a command do nothing; an Alt released in
# another window does not leave the keys dead; the quit key works with the
# locks on.
. "$(dirname "$0")/lib.sh"

command -v xset >/dev/null || fail "xset (x11-xserver-utils) is not installed"

scatter_lines() { grep '^First ' "$WORK/out"; }
has_scatter_lines() { [ "$(scatter_lines | wc -l)" -ge "$1" ]; }
lock_on() { xset q | grep -q "$1: *on"; }

xvfb_start
awk 'BEGIN { for (i = 0; i < 100; i++)
    printf "%d %d %d\n", 10 + i, 500 + (i * 7) % 11, 40 }' >"$WORK/data"
flick_start -f "$WORK/data"
flick_window >/dev/null

send_keys Num_Lock Caps_Lock
wait_until 5 lock_on "Num Lock" || fail "Num Lock did not go on"
wait_until 5 lock_on "Caps Lock" || fail "Caps Lock did not go on"

# Select curve 0, mark sample 0, cursor to 3, scatter of samples 0..2
# (500, 507, 503: mean 503.333333, scatter sqrt(37/3)).
send_keys shift+F1 ctrl+space period period period r
wait_until 10 has_scatter_lines 1 || fail "no statistics with the lock keys on"
check_eq "$(scatter_lines | sed -n 1p)" \
    "First 0 Last 3 Used 3 3.511885 503.333333 143.322857" "scatter with locks on"

# Keys without a command (a, q, F1, Left and Right without modifiers,
# Shift+d, Control+e, Shift+Control+d) and a bare key release change
# nothing: the next scatter is the same line, and nothing else is printed.
lines_before=$(wc -l <"$WORK/out")
send_keys a q F1 Left Right shift+d ctrl+e shift+ctrl+d KP_1
xdotool keyup r
xdotool keyup period
send_keys r
wait_until 10 has_scatter_lines 2 || fail "r after the unbound keys printed nothing"
check_eq "$(scatter_lines | sed -n 2p)" "$(scatter_lines | sed -n 1p)" \
    "scatter after keys without a command"
check_eq "$(wc -l <"$WORK/out")" "$((lines_before + 2))" "lines printed by the unbound keys"

# Alt held: every key is ignored.  Alt then released over the root window
# (focus follows the pointer, so the viewer never sees the release): the
# next key press finds no Alt down and works again.
xdotool mousemove --window "$FLICK_WIN" 250 150
xdotool keydown alt
xdotool key r
xdotool mousemove 900 700
xdotool keyup alt
send_keys period r
wait_until 10 has_scatter_lines 3 || fail "keys stayed dead after Alt was released elsewhere"
check_eq "$(scatter_lines | wc -l)" 3 "r while Alt was held must do nothing"
check_eq "$(scatter_lines | sed -n 3p | cut -d' ' -f1-6)" "First 0 Last 4 Used 4" \
    "scatter after the Alt release"

send_keys shift+ctrl+Escape
flick_wait_exit 10
check_eq "$FLICK_STATUS" 0 "exit status of the quit key with the locks on"
echo PASS
