#!/usr/bin/env bash
# A save or a mode change keeps the view: after zooming in and paging on,
# the curve stays where it was drawn when a file is saved and when the
# display mode changes, even when the window is exposed afterwards (as it
# is when the terminal that answers the question covered it).
. "$(dirname "$0")/lib.sh" || exit 1

# a ramp with a ripple: each stretch of the run looks different
data=$WORK/run.txt
awk 'BEGIN { for (i = 0; i < 2000; i++)
    printf "%.5f %.3f 50\n", 2460327.5 + i / 1e4, 1000 + i + 40 * sin(i / 9) }' >"$data"

xvfb_start
flick_start -f "$data"
flick_window >/dev/null
white=$(curve_rgb 0)
wait_drawn 20 "$WORK/first.ppm" "$white" || fail "curve 0 not drawn"
pad="shift shift shift shift"

# the window covered and uncovered: an exposure of all of it
expose() {
    xdotool windowunmap --sync "$FLICK_WIN"
    xdotool windowmap --sync "$FLICK_WIN"
    sleep 0.5
}

# the pixels of curve 0 between the strips, as "x y" lines
curve_pixels() {
    shoot "$WORK/shot.ppm"
    awk -v want="$white" '
        { for (i = 1; i <= NF; i++) { if (nh < 4) { hd[nh++] = $i; continue } v[nv++] = $i } }
        END { W = hd[1]; H = hd[2]
              for (y = 30; y < H - 30; y++) for (x = 0; x < W; x++) { k = 3 * (y * W + x)
                  if (sprintf("%02x%02x%02x", v[k], v[k+1], v[k+2]) == want) print x, y } }' \
        "$WORK/shot.ppm" | md5sum
}

start=$(curve_pixels)
send_keys shift+Right shift+Right shift+Right $pad
send_keys o o o $pad
sleep 0.5
paged=$(curve_pixels)
[ "$paged" != "$start" ] || fail "zoom and paging changed nothing"

flick_type "/dev/null"
send_keys ctrl+w $pad $pad
wait_until 5 grep -qxF /dev/null "$WORK/out" || fail "file name not echoed"
expose
check_eq "$(curve_pixels)" "$paged" "the view after a save"

send_keys ctrl+r $pad $pad
expose
check_eq "$(curve_pixels)" "$paged" "the view after the change to REDUCED mode"

send_keys shift+ctrl+Escape
flick_wait_exit 10
check_eq "$FLICK_STATUS" 0 "exit status"
echo PASS
