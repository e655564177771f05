#!/usr/bin/env bash
# Drawing as a user sees it: every curve in its own colour, and the picture
# comes back after an exposure and after a resize.
. "$(dirname "$0")/lib.sh"

xvfb_start

# Twelve curves; in the 100 samples of the first view, sample j is non-zero
# only in curve j mod 12, so each curve owns the columns x = 5j with
# j = k (mod 12) and nothing of another curve lands there (a zero is drawn
# on the row below the window).  Ten more samples, out of view, give every
# curve the scale V/100, so a sample V stands 100 x ymag pixels high.
awk 'BEGIN {
    nc = 12; V = 1000
    for (k = 0; k < nc; k++) {
        n = 0
        for (j = 0; j < 100; j++) n += (j % nc == k)
        F = (k == 0) ? V : 0
        W[k] = (110 * V - F - 2 * n * V) / 20
    }
    for (j = 0; j < 110; j++) {
        line = sprintf("%d", 10 * j)
        for (k = 0; k < nc; k++)
            line = line " " (j < 100 ? (j % nc == k ? V : 0) : W[k])
        print line
    }
}' >"$WORK/curves.dat"

# Each owned column shows its curve's colour and nothing else, below the
# head strip; curve 10 ("acqua", unknown to the server) shows white.
check_columns() {
    local img=$1 what=$2 k x
    column_map "$img" 20 299 >"$img.map"
    for k in $(seq 0 11); do
        for x in $((5 * k)) $((5 * (k + 12))) $((5 * (k + 84))); do
            [ "$x" -ge 500 ] && continue
            check_eq "$(awk -v x="$x" '$1 == x { $1 = ""; print substr($0, 2) }' "$img.map")" \
                "$(curve_rgb "$k")" "$what: column $x of curve $k"
        done
    done
}

flick_start -classic -f "$WORK/curves.dat"
flick_window >/dev/null
wait_drawn 10 "$WORK/a.ppm" "$(curve_rgb 11)" 0 20 499 299 \
    || fail "no curve drawn at start-up"
check_columns "$WORK/a.ppm" "start-up"
# between owned columns nothing is drawn
check_eq "$(column_colours "$WORK/a.ppm" 3 20 299)" "" "column between samples"

# Exposure: unmapped and mapped again the window comes back empty; only a
# redraw by the viewer puts the curves back.
xdotool windowunmap --sync "$FLICK_WIN" || fail "unmap"
xdotool windowmap --sync "$FLICK_WIN" || fail "map"
wait_drawn 10 "$WORK/b.ppm" "$(curve_rgb 11)" 0 20 499 299 \
    || fail "curves not redrawn after exposure"
check_columns "$WORK/b.ppm" "after exposure"

# Resize: 120 samples now fit, so the ten out-of-view samples appear right
# of the old edge, at x = 500 .. 545.
xdotool windowsize --sync "$FLICK_WIN" 600 300 || fail "resize"
wait_until 10 bash -c "[ \"\$(xwininfo -id $FLICK_WIN | awk '/Width:/ {print \$2}')\" = 600 ]" \
    || fail "window not resized"
_beyond() {
    shoot "$WORK/c.ppm"
    [ -n "$(column_colours "$WORK/c.ppm" 505 20 299)" ]
}
wait_until 10 _beyond || fail "no redraw at the new width"
check_columns "$WORK/c.ppm" "after resize"

click_at 1 1
flick_wait_exit 10
check_eq "$FLICK_STATUS" 0 "Quit status"
exit 0
