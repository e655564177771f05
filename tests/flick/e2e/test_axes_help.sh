#!/usr/bin/env bash
# The painted picture has axis labels in the margins and a legend of the
# curves in their colours; x takes the axes away; ? lays the key table over
# the plot and the next key only closes it.
. "$(dirname "$0")/lib.sh"

# a copy: the session the viewer keeps beside it stays out of the sources
cp "$FLICK_SRC/examples/sample.dat" "$WORK/sample.dat" || fail "no sample run"
sample=$WORK/sample.dat
LABEL=cccccc        # tick labels and axis names
FRAME=7f7f7f        # the plot area's frame
HELP_BG=1f1f1f      # the help list's panel

xvfb_start
flick_start -geometry 600x450+0+0 -f "$sample"
flick_window >/dev/null
wait_drawn 10 "$WORK/a.ppm" "$(curve_rgb 3)" || fail "window not drawn"
sleep 0.5; shoot "$WORK/a.ppm"

# The frame's corners: its top row and left column are the frame-coloured
# lines with the most pixels; the plot area lies inside.
read -r fx0 fy0 fx1 fy1 < <(frame_box "$WORK/a.ppm" $FRAME)
[ -n "$fy1" ] && [ "$fx0" -gt 10 ] && [ "$fy0" -gt 10 ] && [ "$fy1" -lt 440 ] \
    || fail "no frame about a plot area with margins: '$fx0 $fy0 $fx1 $fy1'"

# Labels: under the time axis; left of the plot every band's numbers in
# its curve's colour, with nothing selected.
below=$(count_colour "$WORK/a.ppm" $LABEL "$fx0" $((fy1 + 2)) 599 $((fy1 + 40)))
[ "$below" -gt 40 ] || fail "time axis: $below label pixels under the plot"
for k in 0 1 2 3; do
    left=$(count_colour "$WORK/a.ppm" "$(curve_rgb $k)" 0 "$fy0" $((fx0 - 2)) "$fy1")
    [ "$left" -gt 20 ] || fail "value axis of band $k: $left label pixels left of the plot"
done
# Legend: every curve's colour in the strip above the plot, where no
# curve is drawn.
for k in 0 1 2 3; do
    n=$(count_colour "$WORK/a.ppm" "$(curve_rgb $k)" 0 0 599 $((fy0 - 1)))
    [ "$n" -gt 5 ] || fail "legend: curve $k's colour not above the plot ($n pixels)"
done

# Selecting curve 1 puts its values on the left axis, in its colour.
send_keys shift+F2 $PAD
wait_drawn 10 "$WORK/s.ppm" "$(curve_rgb 1)" 0 "$fy0" $((fx0 - 2)) "$fy1" \
    || fail "selected curve: no value labels in its colour"

# x: no axes; the plot takes the margins and no label is left.
send_keys x $PAD
_noaxes() { shoot "$WORK/x.ppm"; [ "$(count_colour "$WORK/x.ppm" $LABEL)" -eq 0 ]; }
wait_until 10 _noaxes || fail "labels left after x"
check_eq "$(count_colour "$WORK/x.ppm" $FRAME)" 0 "frame after x"
send_keys x $PAD
wait_drawn 10 "$WORK/b.ppm" $LABEL "$fx0" $((fy1 + 2)) 599 $((fy1 + 40)) \
    || fail "x again: the axes did not come back"

# ?: a panel over the centre with the key table in white and yellow.
cx0=150 cy0=120 cx1=450 cy1=330
send_keys question
_help() { shoot "$WORK/h.ppm"; [ "$(count_colour "$WORK/h.ppm" $HELP_BG $cx0 $cy0 $cx1 $cy1)" -gt 10000 ]; }
wait_until 10 _help || fail "? shows no help panel"
# the panel is painted before its text: wait for the text too
_help_text() {
    shoot "$WORK/h.ppm"
    keys=$(count_colour "$WORK/h.ppm" ffff00 0 $cy0 599 $cy1)
    text=$(count_colour "$WORK/h.ppm" ffffff 0 $cy0 599 $cy1)
    [ "$keys" -gt 300 ] && [ "$text" -gt 1000 ]
}
wait_until 10 _help_text \
    || fail "help panel holds little text: $keys key pixels, $text text pixels"
# The panel hides the curves under it.
[ "$(count_colour "$WORK/h.ppm" "$(curve_rgb 2)" 250 200 350 250)" -eq 0 ] \
    || fail "curves drawn over the help"

# Any key closes it, and does nothing else: x here does not take the axes.
send_keys x
_closed() { shoot "$WORK/c.ppm"; [ "$(count_colour "$WORK/c.ppm" $HELP_BG)" -eq 0 ]; }
wait_until 10 _closed || fail "the help stays after a key"
# the picture painted again is the one before the help (a slow paint is
# waited for)
_as_before() {
    shoot "$WORK/c.ppm"
    cmp -s "$WORK/c.ppm" "$WORK/b.ppm" && return 0
    nd=$(diff <(tail -n +4 "$WORK/c.ppm" | tr -s ' \n' '\n') \
              <(tail -n +4 "$WORK/b.ppm" | tr -s ' \n' '\n') | grep -c '^<')
    [ "$nd" -lt 30 ]
}
wait_until 10 _as_before || fail "the picture differs after the help closed"
n=$(count_colour "$WORK/c.ppm" $LABEL "$fx0" $((fy1 + 2)) 599 $((fy1 + 40)))
[ "$n" -gt 40 ] || fail "the key that closed the help also toggled the axes"
send_keys F1
wait_until 10 _help || fail "F1 shows no help"
echo ok
