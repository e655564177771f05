#!/usr/bin/env bash
# -png draws the picture without an X server; it puts the curves where the
# window does; bad sizes and modes are refused with a message.
. "$(dirname "$0")/lib.sh"

sample=$FLICK_SRC/examples/sample.dat

# Without a display: a PNG of the asked size, each curve in its colour.
(unset DISPLAY; "$FLICK" -f "$sample" -geometry 420x320 -png "$WORK/raw.png" \
    >"$WORK/out" 2>"$WORK/err") || fail "-png without a display failed"
pngtopnm "$WORK/raw.png" | pnmtoplainpnm >"$WORK/raw.ppm" || fail "not a PNG"
check_eq "$(head -c 200 "$WORK/raw.ppm" | tr -s ' \n' ' ' | cut -d' ' -f2,3)" "420 320" "size"
for k in 0 1 2 3; do
    n=$(count_colour "$WORK/raw.ppm" "$(curve_rgb $k)" 60 50 410 260)
    [ "$n" -gt 200 ] || fail "curve $k: only $n pixels of its colour in the plot area"
done

# Every mode draws; an unknown mode or an empty size is refused.
for m in reduced transformed; do
    (unset DISPLAY; "$FLICK" -f "$sample" -mode $m -png "$WORK/$m.png" >/dev/null 2>&1) \
        || fail "-mode $m"
    pngtopnm "$WORK/$m.png" >/dev/null 2>&1 || fail "-mode $m: not a PNG"
done
(unset DISPLAY; "$FLICK" -f "$sample" -mode fourier -png "$WORK/x.png" >/dev/null 2>"$WORK/e1")
check_eq "$?" 1 "unknown mode: status"
check_contains "$WORK/e1" 'unknown mode "fourier"' "unknown mode"
(unset DISPLAY; "$FLICK" -f "$sample" -geometry 0x0 -png "$WORK/x.png" >/dev/null 2>"$WORK/e2")
check_eq "$?" 1 "empty size: status"
check_contains "$WORK/e2" 'bad geometry "0x0"' "empty size"
[ -e "$WORK/x.png" ] && fail "a refused picture was written"

# The same file in a window of the same size: the curve pixels of the plot
# area fall on the same places.
xvfb_start
flick_start -geometry 420x320+0+0 -f "$sample"
flick_window >/dev/null
wait_drawn 10 "$WORK/win.ppm" "$(curve_rgb 1)" 60 50 410 260 || fail "window not drawn"
sleep 0.5
shoot "$WORK/win.ppm"
coords() {  # "x y" of each pixel of colour $2 in the plot area of plain PPM $1
    awk -v want="$2" '
        { sub(/#.*/, ""); for (i = 1; i <= NF; i++) {
              if (nh < 4) { hd[nh++] = $i; continue }
              v[nv++] = $i } }
        END { W = hd[1]
              for (y = 50; y <= 260; y++) for (x = 60; x <= 410; x++) {
                  k = 3 * (y * W + x)
                  if (sprintf("%02x%02x%02x", v[k], v[k+1], v[k+2]) == want) print x, y } }' \
        "$1" | sort
}
for k in 1 2; do
    coords "$WORK/raw.ppm" "$(curve_rgb $k)" >"$WORK/png.$k"
    coords "$WORK/win.ppm" "$(curve_rgb $k)" >"$WORK/win.$k"
    both=$(comm -12 "$WORK/png.$k" "$WORK/win.$k" | wc -l)
    all=$(sort -u "$WORK/png.$k" "$WORK/win.$k" | wc -l)
    [ "$all" -gt 200 ] || fail "curve $k: too few pixels to compare ($all)"
    [ $((both * 100)) -ge $((all * 98)) ] \
        || fail "curve $k: only $both of $all pixels in the same places"
done

# A window of no size is refused with a message, not an X error.
"$FLICK" -geometry 0x0 -f "$sample" </dev/null >/dev/null 2>"$WORK/e3"
check_eq "$?" 1 "window of no size: status"
check_contains "$WORK/e3" 'bad geometry "0x0"' "window of no size"
grep -q BadValue "$WORK/e3" && fail "raw X error for a window of no size"
echo ok
