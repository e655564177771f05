#!/usr/bin/env bash
# The mouse: the wheel zooms the time axis about the pointer, a click
# selects the curve and puts the cursor on the sample under the pointer,
# and a later click moves the cursor there.
. "$(dirname "$0")/lib.sh"

# One curve of 400 samples at 1000, with a plateau at 2000 over samples
# 100..119: its width on the screen shows the zoom, its place the centre.
N=400 P0=100 P1=119
awk -v n=$N -v a=$P0 -v b=$P1 'BEGIN { for (i = 0; i < n; i++)
    printf "%d %d\n", 1000 + i, (i >= a && i <= b) ? 2000 : 1000 }' >"$WORK/data"

# "x0 y0 x1 y1" of the plot area's frame: the longest frame-coloured row
# and column lines.
frame_of() {
    frame_box "$1" 7f7f7f
}

# "first last" columns of the plateau: white pixels of the plot area in
# its upper half (the plateau fills the top of the band, the rest its
# bottom).
plateau() {
    awk -v x0=$((PX + 1)) -v x1=$((PX1 - 1)) -v y0=$((PY + 1)) -v y1=$(((PY + PY1) / 2)) '
        { sub(/#.*/, ""); for (i = 1; i <= NF; i++) {
              if (nh < 4) { hd[nh++] = $i; continue }
              v[nv++] = $i } }
        END { W = hd[1]; a = -1
              for (y = y0; y <= y1; y++) for (x = x0; x <= x1; x++) {
                  k = 3 * (y * W + x)
                  if (v[k] == 255 && v[k+1] == 255 && v[k+2] == 255) {
                      if (a < 0 || x < a) a = x; if (x > b) b = x } }
              print a, b }' "$1"
}

# Columns of the plot area holding the dotted cursor line: white in more
# than a fifth of the rows (a curve puts a few pixels in a column).
cursor_columns() {
    awk -v x0=$((PX + 1)) -v x1=$((PX1 - 1)) -v y0=$((PY + 1)) -v y1=$((PY1 - 1)) '
        { sub(/#.*/, ""); for (i = 1; i <= NF; i++) {
              if (nh < 4) { hd[nh++] = $i; continue }
              v[nv++] = $i } }
        END { W = hd[1]
              for (x = x0; x <= x1; x++) { n = 0
                  for (y = y0; y <= y1; y++) { k = 3 * (y * W + x)
                      n += v[k] == 255 && v[k+1] == 255 && v[k+2] == 255 }
                  if (n > (y1 - y0) / 5) print x } }' "$1"
}

near() { [ $(( $1 > $2 ? $1 - $2 : $2 - $1 )) -le "$3" ]; }

xvfb_start
flick_start -geometry 600x400+0+0 -f "$WORK/data"
flick_window >/dev/null
wait_drawn 10 "$WORK/a.ppm" ffffff 60 60 580 340 || fail "window not drawn"
sleep 0.5; shoot "$WORK/a.ppm"
read -r PX PY PX1 PY1 < <(frame_of "$WORK/a.ppm")
[ -n "$PY1" ] || fail "no plot frame"
WW=$((PX1 - PX - 1))

# The first view holds the whole run: the plateau sits at its share of
# the width.
read -r a b < <(plateau "$WORK/a.ppm")
near "$a" $((PX + 1 + P0 * WW / N)) 3 || fail "plateau starts at column $a, not near $((PX + 1 + P0 * WW / N))"
w0=$((b - a))
near "$w0" $(((P1 - P0) * WW / N)) 3 || fail "plateau $w0 columns wide in the whole run"

# Wheel up over the plateau's middle: each step doubles its width, and
# the middle stays under the pointer; wheel down undoes a step.
xc=$(((a + b) / 2))
wheel() {   # wheel BUTTON X, then waits for the plateau to change
    local before; before=$(plateau "$WORK/a.ppm")
    xdotool mousemove --window "$FLICK_WIN" "$2" $(((PY + PY1) / 2)) click "$1" || fail "wheel"
    _changed() { shoot "$WORK/a.ppm"; [ "$(plateau "$WORK/a.ppm")" != "$before" ]; }
    wait_until 10 _changed || fail "button $1 at $2 changed nothing"
    sleep 0.3; shoot "$WORK/a.ppm"
}
for want in 2 4 -2; do
    if [ $want -gt 0 ]; then wheel 4 $xc; else wheel 5 $xc; want=2; fi
    read -r a b < <(plateau "$WORK/a.ppm")
    near $((b - a)) $((w0 * want)) $((want + 2)) \
        || fail "plateau $((b - a)) columns wide, not $want x $w0"
    near $(((a + b) / 2)) "$xc" 4 || fail "the zoom moved the plateau's middle to $(((a + b) / 2)) from $xc"
done
wheel 5 $xc
read -r a b < <(plateau "$WORK/a.ppm")
near $((b - a)) "$w0" 2 || fail "wheel down to the whole run: $((b - a)) columns, not $w0"

# A click with no curve selected selects it and puts the cursor on the
# sample under the pointer; Control space marks it.  A second click moves
# the cursor; r prints the scatter between mark and cursor, which names
# both samples.
sample_of() { echo $(( (($1 - PX - 1) * N + WW / 2) / WW )); }
x1=$((PX + 1 + WW * 3 / 10)) x2=$((PX + 1 + WW * 7 / 10))
click_at $x1 $(((PY + PY1) / 2))
_cursor_at() { shoot "$WORK/c.ppm"; cursor_columns "$WORK/c.ppm" >"$WORK/cols"
               [ -s "$WORK/cols" ] && near "$(head -n1 "$WORK/cols")" "$1" 3; }
xdotool key $PAD       # the strip shows a message at the next event
wait_until 10 _cursor_at $x1 || fail "no cursor at column $x1 after a click: $(cat "$WORK/cols")"
foot1=$(tail -n +4 "$WORK/c.ppm" | tr -s ' \n' '\n' | tail -n $((600 * 3 * 15)) | md5sum)
xdotool key ctrl+space || fail "ctrl+space"
click_at $x2 $(((PY + PY1) / 2))
xdotool key $PAD
wait_until 10 _cursor_at $x2 || fail "the cursor did not follow the click to $x2: $(cat "$WORK/cols")"
[ "$(wc -l <"$WORK/cols")" -le 2 ] || fail "cursor lines left behind: $(tr '\n' ' ' <"$WORK/cols")"
foot2=$(tail -n +4 "$WORK/c.ppm" | tr -s ' \n' '\n' | tail -n $((600 * 3 * 15)) | md5sum)
[ "$foot1" != "$foot2" ] || fail "the readout did not change with the cursor"
send_keys r
wait_until 10 grep -q '^First ' "$WORK/out" || fail "r printed no scatter"
read -r _ f _ l _ < <(grep '^First ' "$WORK/out")
near "$f" "$(sample_of $x1)" 1 || fail "first click: sample $f, expected $(sample_of $x1)"
near "$l" "$(sample_of $x2)" 1 || fail "second click: sample $l, expected $(sample_of $x2)"
echo ok
