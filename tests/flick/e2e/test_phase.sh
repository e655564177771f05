#!/usr/bin/env bash
# The phase diagram from the keyboard: f folds the selected curve on a
# frequency typed in the terminal.  A sinusoid folded on its own frequency
# becomes one thin line: in every pixel column its points lie close
# together, where the time picture and a fold on a wrong frequency spread
# them over the whole band.
. "$(dirname "$0")/lib.sh"

# 15 c/d, 10% of a level of 1000, on uneven times over several cycles.
data=$WORK/run.txt
awk 'BEGIN {
    pi2 = 6.283185307179586
    for (i = 0; i < 800; i++) {
        t = i * 0.0011 + 0.0003 * sin(i * 1.7)
        printf "%.7f %.4f 40\n", 2460000.5 + t, 1000 * (1 + 0.1 * sin(pi2 * 15 * t))
    }
}' >"$data"

xvfb_start
flick_start -geometry 600x400 -f "$data"
flick_window >/dev/null
# keys sent before the first picture could meet a window still loading
wait_drawn 20 "$WORK/first.ppm" "$(curve_rgb 0)" || fail "curve 0 not drawn"
pad="shift shift shift shift"
white=$(curve_rgb 0)

# The largest vertical spread of curve 0's pixels in any column of the
# plot's middle rows (the strips and the axis labels left out).
spread() {
    shoot "$WORK/shot.ppm"
    awk -v want="$white" '
        function hex(r, g, b) { return sprintf("%02x%02x%02x", r, g, b) }
        { for (i = 1; i <= NF; i++) { if (nh < 4) { hd[nh++] = $i; continue } v[nv++] = $i } }
        END {
            W = hd[1]; H = hd[2]; worst = 0
            for (x = 0; x < W; x++) {
                lo = H; hi = -1
                for (y = 40; y < H - 60; y++) {
                    k = 3 * (y * W + x)
                    if (hex(v[k], v[k+1], v[k+2]) == want) { if (y < lo) lo = y; if (y > hi) hi = y }
                }
                if (hi >= 0 && hi - lo > worst) worst = hi - lo
            }
            print worst
        }' "$WORK/shot.ppm"
}

send_keys shift+F1 $pad
flick_type "15"
send_keys f $pad
wait_until 10 grep -q '^Phase diagram of curve 0 at frequency 15$' "$WORK/out" \
    || fail "no phase diagram announced"
sleep 0.5
folded=$(spread)
[ "$folded" -le 16 ] || fail "folded on its frequency the sinusoid spreads $folded rows in a column"

send_keys f $pad                        # closes it
flick_type "11.3"
send_keys f $pad
wait_until 10 grep -q '^Phase diagram of curve 0 at frequency 11.3$' "$WORK/out" \
    || fail "no second phase diagram announced"
sleep 0.5
wrong=$(spread)
[ "$wrong" -ge 60 ] || fail "folded on a wrong frequency the points spread only $wrong rows"
exit 0
