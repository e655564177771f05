#!/usr/bin/env bash
# The painted picture tells the truth in the window: a one-day gap stays
# empty, a sample deleted with d leaves no pixel, and the spectrum of a
# curve with deleted samples rises only at its peak, never at the
# frequency of a deleted sample's index.
. "$(dirname "$0")/lib.sh"

lc=$WORK/gap.fits
gap_fits "$lc"
xvfb_start
flick_start -geometry 600x400+0+0 -f "$lc"
flick_window >/dev/null
wait_drawn 10 "$WORK/a.ppm" "$(curve_rgb 1)" || fail "window not drawn"
sleep 0.5; shoot "$WORK/a.ppm"
gap_frame "$WORK/a.ppm"
# No curve pixel inside the gap (2 .. 3 d), in any band.
gap_empty "$WORK/a.ppm"

# d on sample 351 (t = 4.50 d) of curve 0: the cursor's ring stands about
# the sample's point (x, y); once deleted, with the cursor back on it, the
# point's pixel (x + 1, y) is gone (the ring goes with it).
send_keys shift+F1 ctrl+period ctrl+period ctrl+period shift+period shift+period \
    shift+period shift+period shift+period period $PAD
sleep 0.5; shoot "$WORK/b.ppm"
x=$(gap_col 4.50)
white=$(curve_rgb 0)
# the ring: rows r and r + 8 white from x - 4 to x + 4
ring() {
    awk -v x=$x -v want="$white" -v y0=$fy0 -v y1=$fy1 '
        { sub(/#.*/, ""); for (i = 1; i <= NF; i++) {
              if (nh < 4) { hd[nh++] = $i; continue } v[nv++] = $i } }
        function w(px, py) { k = 3 * (py * W + px)
                             return sprintf("%02x%02x%02x", v[k], v[k+1], v[k+2]) == want }
        END { W = hd[1]
              for (r = y0; r < y1 - 8; r++) {
                  ok = 1
                  for (c = x - 4; c <= x + 4 && ok; c++) ok = w(c, r) && w(c, r + 8)
                  if (ok) { print r + 4; exit } } }' "$1"
}
y=$(ring "$WORK/b.ppm")
[ -n "$y" ] || fail "no cursor ring about sample 351"
check_eq "$(pixel "$WORK/b.ppm" $((x + 1)) "$y")" "$white" "sample 351 drawn before d"
send_keys d $PAD comma $PAD
sleep 0.5; shoot "$WORK/c.ppm"
[ "$(pixel "$WORK/c.ppm" $((x + 1)) "$y")" != "$white" ] || fail "deleted sample still drawn"
[ -z "$(ring "$WORK/c.ppm")" ] || fail "a ring about a deleted sample"

# The spectra of every curve: curve 1 (PDCSAP, 3.1 c/d, NaN samples and
# flagged rows deleted) rises in the upper half of its band only within
# 60 columns of each other (about 4 c/d: the peak and the gap's aliases);
# the deleted samples' indices stand for 8 - 10 and 26 - 28 c/d.
send_keys ctrl+t $PAD ctrl+a $PAD ctrl+f $PAD
wait_until 20 grep -q "DFT done 1" "$WORK/out" || fail "no spectra"
sleep 1; shoot "$WORK/d.ppm"
bh=$(( (fy1 - fy0 - 1 - 12) / 3 ))
top=$((fy0 + 1 + bh + 6))
green=$(curve_rgb 1)
column_map "$WORK/d.ppm" "$top" $((top + bh / 2)) | awk -v g=$green -v x0=$px '
    index($0, g) && $1 > x0 + 1 { print $1 }' >"$WORK/high"
[ -s "$WORK/high" ] || fail "curve 1's spectrum never reaches the upper half of its band"
awk -v p="$(sort -n "$WORK/high" | head -1)" -v q="$(sort -n "$WORK/high" | tail -1)" \
    'BEGIN { exit !(q - p <= 60) }' || fail "spectrum rises away from its peak: $(xargs <"$WORK/high")"
exit 0
