#!/usr/bin/env bash
# Control t and Control f turn the window to the spectra with nothing of
# the light curves left: every curve-coloured pixel of the plot area after the switch
# is one that -png draws for the spectrum, or was not drawn before.
. "$(dirname "$0")/lib.sh"

# a copy: the session the viewer keeps beside it stays out of the sources
cp "$FLICK_SRC/examples/sample.dat" "$WORK/sample.dat" || fail "no sample run"
sample=$WORK/sample.dat
AREA="60 50 410 260"

coords() {  # "x y" of each pixel of colour $2 in AREA of plain PPM $1
    awk -v want="$2" -v x0=60 -v y0=50 -v x1=410 -v y1=260 '
        { sub(/#.*/, ""); for (i = 1; i <= NF; i++) {
              if (nh < 4) { hd[nh++] = $i; continue }
              v[nv++] = $i } }
        END { W = hd[1]
              for (y = y0; y <= y1; y++) for (x = x0; x <= x1; x++) {
                  k = 3 * (y * W + x)
                  if (sprintf("%02x%02x%02x", v[k], v[k+1], v[k+2]) == want) print x, y } }' \
        "$1" | sort
}

(unset DISPLAY; "$FLICK" -f "$sample" -geometry 420x320 -mode transformed \
    -png "$WORK/tr.png" >/dev/null 2>&1) || fail "-png -mode transformed"
pngtopnm "$WORK/tr.png" | pnmtoplainpnm >"$WORK/tr.ppm" || fail "not a PNG"

xvfb_start
flick_start -geometry 420x320+0+0 -f "$sample"
flick_window >/dev/null
wait_drawn 10 "$WORK/raw.ppm" "$(curve_rgb 1)" $AREA || fail "window not drawn"
sleep 0.5; shoot "$WORK/raw.ppm"

# TRANSFORMED mode, and the spectra of all curves (none is selected)
send_keys ctrl+t $PAD ctrl+f $PAD
wait_until 20 grep -q "^DFT done" "$WORK/out" || fail "no spectrum computed"
# The spectrum is drawn when the window matches the -png picture in the
# plot area and stays put.
_settled() {
    shoot "$WORK/new.ppm"
    coords "$WORK/new.ppm" "$(curve_rgb 1)" >"$WORK/n1"
    coords "$WORK/tr.ppm" "$(curve_rgb 1)" >"$WORK/t1"
    [ "$(comm -12 "$WORK/n1" "$WORK/t1" | wc -l)" -gt $(( $(wc -l <"$WORK/t1") * 9 / 10 )) ]
}
wait_until 30 _settled || fail "the spectrum of curve 1 was not drawn as -png draws it"
sleep 0.5; shoot "$WORK/new.ppm"

for k in 0 1 2 3; do
    c=$(curve_rgb $k)
    coords "$WORK/raw.ppm" "$c" >"$WORK/raw.$k"
    coords "$WORK/new.ppm" "$c" >"$WORK/new.$k"
    coords "$WORK/tr.ppm" "$c" >"$WORK/tr.$k"
    # pixels of the light curve that the spectrum does not draw
    comm -23 "$WORK/raw.$k" "$WORK/tr.$k" >"$WORK/old.$k"
    old=$(wc -l <"$WORK/old.$k")
    [ "$old" -gt 200 ] || fail "curve $k: light curve and spectrum overlap too much to tell ($old)"
    left=$(comm -12 "$WORK/old.$k" "$WORK/new.$k" | wc -l)
    [ "$left" -eq 0 ] || fail "curve $k: $left of its $old light-curve pixels left after Control t"
done
echo ok
