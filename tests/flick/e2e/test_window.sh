#!/usr/bin/env bash
# The main window: default placement, -geometry, X resources and their
# precedence, background resource and the font resource.
. "$(dirname "$0")/lib.sh"

xvfb_start
printf '0.5 100 200 50\n1.5 110 190 55\n2.5 120 180 52\n' >"$WORK/run.dat"

# Starts the viewer, prints "W H X Y" of its window, quits it.
placement() {
    flick_start "$@" -f "$WORK/run.dat"
    flick_window >/dev/null
    geometry_of "$FLICK_WIN"
    click_at 1 1
    flick_wait_exit 10
    [ "$FLICK_STATUS" = 0 ] || fail "Quit did not end the viewer ($FLICK_STATUS)"
}

check_eq "$(placement)" "500 300 20 20" "default window"
check_eq "$(placement -geometry 320x240+40+50)" "320 240 40 50" "-geometry"
check_eq "$(placement -geometry +7+9)" "500 300 7 9" "-geometry position only"

set_resources "flick.geometry: 400x250+60+70"
check_eq "$(placement)" "400 250 60 70" "geometry resource"
check_eq "$(placement -geometry 320x240+40+50)" "320 240 40 50" \
    "-geometry over the resource"

# Resources from the file named by XENVIRONMENT (no server database).
xprop -root -remove RESOURCE_MANAGER
printf "flick.geometry: 350x220+30+40\n" >"$WORK/Xresources"
check_eq "$(XENVIRONMENT=$WORK/Xresources placement)" "350 220 30 40" \
    "XENVIRONMENT resource"

# Background resource: the window is cleared to it.
set_resources "flick.background: blue"
flick_start -f "$WORK/run.dat"
flick_window >/dev/null
shoot "$WORK/bg.ppm"
check_eq "$(pixel "$WORK/bg.ppm" 250 150)" 0000ff "background resource"
click_at 1 1
flick_wait_exit 10

# An unknown background colour falls back to black.
set_resources "flick.background: no-such-colour"
flick_start -f "$WORK/run.dat"
flick_window >/dev/null
shoot "$WORK/bg.ppm"
check_eq "$(pixel "$WORK/bg.ppm" 250 150)" 000000 "background fallback"
click_at 1 1
flick_wait_exit 10

# Font resource: a font the server lacks is fatal.
set_resources "flick.font: -no-such-font-*"
"$FLICK" -f "$WORK/run.dat" >"$WORK/out" 2>"$WORK/err" </dev/null
check_eq $? 1 "missing font status"
check_contains "$WORK/err" "cannot load font -no-such-font-*" "missing font message"
exit 0
