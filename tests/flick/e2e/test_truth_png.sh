#!/usr/bin/env bash
# The painted picture tells the truth, drawn by Cairo (-png, no X server):
# a light curve with a one-day gap shows the gap, its time ticks are
# evenly spaced, NaN and flagged samples leave no pixels, every band has
# numbers on its axis; the same picture as PDF and SVG is valid and shows
# the curves, and -light draws it on white.
. "$(dirname "$0")/lib.sh"

FRAME=7f7f7f
lc=$WORK/gap.fits
gap_fits "$lc"
(unset DISPLAY; "$FLICK" -f "$lc" -geometry 600x400 -png "$WORK/a.png" >"$WORK/out" 2>"$WORK/err") \
    || fail "-png of the FITS file"
pngtopnm "$WORK/a.png" | pnmtoplainpnm >"$WORK/a.ppm" || fail "not a PNG"
gap_frame "$WORK/a.ppm"

# No curve pixel inside the gap (2 .. 3 d), in any band.
gap_empty "$WORK/a.ppm"
# NaN fluxes of PDCSAP (curve 1, 0.80 .. 1.00 d) and flagged rows of all
# three (3.60 .. 3.80 d, values far beyond the bands) leave no pixel.
n=$(count_colour "$WORK/a.ppm" "$(curve_rgb 1)" $(($(gap_col 0.80) + 3)) $((fy0 + 1)) \
    $(($(gap_col 1.00) - 1)) $((fy1 - 1)))
check_eq "$n" 0 "NaN samples drawn"
for k in 0 1 2; do
    n=$(count_colour "$WORK/a.ppm" "$(curve_rgb $k)" $(($(gap_col 3.60) + 3)) $((fy0 + 1)) \
        $(($(gap_col 3.80) - 1)) $((fy1 - 1)))
    check_eq "$n" 0 "curve $k: flagged samples drawn"
done
# The ticks of the time axis (frame-coloured, under the frame) at 0, 1, ..
# 5 d: evenly spaced, the gap included.
ticks=$(column_map "$WORK/a.ppm" $((fy1 + 3)) $((fy1 + 3)) | awk -v c=$FRAME '$2 == c { print $1 }')
check_eq "$(echo $ticks)" "$(for t in 0 1 2 3 4; do gap_col $t; done | xargs) $((fx1 - 1))" "tick columns"
# Every band has numbers on its axis, none selected: text (pixels neither
# black nor the frame's) left of each band's rows.  (Cairo's text is
# smoothed: its pixels are not all of the curve's exact colour.)
bh=$(( (fy1 - fy0 - 1 - 12) / 3 ))
for k in 0 1 2; do
    top=$((fy0 + 1 + k * (bh + 6)))
    n=$(awk -v x1=$((fx0 - 7)) -v y0=$top -v y1=$((top + bh - 1)) '
        { sub(/#.*/, ""); for (i = 1; i <= NF; i++) {
              if (nh < 4) { hd[nh++] = $i; continue } v[nv++] = $i } }
        END { W = hd[1]
              for (y = y0; y <= y1; y++) for (x = 0; x <= x1; x++) {
                  k = 3 * (y * W + x); n += (v[k] + v[k+1] + v[k+2] > 90) }
              print n + 0 }' "$WORK/a.ppm")
    [ "$n" -gt 20 ] || fail "band $k: no numbers beside its axis ($n pixels)"
done

# PDF and SVG: the same picture, valid (read back by pdftoppm and
# rsvg-convert), with each curve's colour in the plot.
(unset DISPLAY; "$FLICK" -f "$lc" -geometry 600x400 -png "$WORK/a.pdf" >/dev/null 2>&1) \
    || fail "-png a.pdf"
(unset DISPLAY; "$FLICK" -f "$lc" -geometry 600x400 -png "$WORK/a.SVG" >/dev/null 2>&1) \
    || fail "-png a.SVG"
check_eq "$(head -c 5 "$WORK/a.pdf")" "%PDF-" "PDF signature"
pdftoppm -r 72 -png -singlefile "$WORK/a.pdf" "$WORK/pdf" 2>"$WORK/pdferr" || fail "pdftoppm: $(cat "$WORK/pdferr")"
rsvg-convert -o "$WORK/svg.png" "$WORK/a.SVG" 2>"$WORK/svgerr" || fail "rsvg-convert: $(cat "$WORK/svgerr")"
for f in pdf svg; do
    pngtopnm "$WORK/$f.png" | pnmtoplainpnm >"$WORK/$f.ppm" || fail "$f: not read back"
    check_eq "$(head -c 200 "$WORK/$f.ppm" | tr -s ' \n' ' ' | cut -d' ' -f2,3)" "600 400" "$f size"
    n=$(awk -v a="$(curve_rgb 1)" '
        { sub(/#.*/, ""); for (i = 1; i <= NF; i++) { if (nh < 4) { nh++; continue }
              v[nv++] = $i } }
        END { for (k = 0; k < nv; k += 3) {
                  c = sprintf("%02x%02x%02x", v[k], v[k+1], v[k+2]); n += c == a }
              print n + 0 }' "$WORK/$f.ppm")
    [ "$n" -gt 50 ] || fail "$f: curve 1 hardly drawn ($n pixels of its colour)"
done

# -light: a white background for print.
(unset DISPLAY; "$FLICK" -f "$lc" -light -geometry 600x400 -png "$WORK/l.png" >/dev/null 2>&1) \
    || fail "-light"
pngtopnm "$WORK/l.png" | pnmtoplainpnm >"$WORK/l.ppm"
white=$(count_colour "$WORK/l.ppm" ffffff)
[ "$white" -gt 150000 ] || fail "-light: only $white white pixels"
exit 0
