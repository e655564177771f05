#!/usr/bin/env bash
# A growing file with spectra followed: every re-read fits the frequencies
# found so far to the new data and prints the table again.
. "$(dirname "$0")/lib.sh"

curve() {   # samples $1 .. $2 - 1 of a 2% sinusoid at 15 c/d, constant sky
    awk -v a="$1" -v b="$2" 'BEGIN {
        for (i = a; i < b; i++) {
            t = i * 0.002
            printf "%.7f %.4f 40\n", 2460000.5 + t,
                10000 * (1 + 0.02 * sin(6.283185307179586 * (15 * t + 0.1))) + 3 * sin(i * i * 0.7)
        }
    }'
}
data=$WORK/live.txt
curve 0 400 >"$data"

xvfb_start
flick_start -f "$data"
flick_window >/dev/null
# keys sent before the first picture could meet a window still loading
wait_drawn 20 "$WORK/first.ppm" "$(curve_rgb 0)" || fail "curve 0 not drawn"
pad="shift shift shift shift"

send_keys shift+F1 $pad ctrl+t $pad ctrl+f $pad     # spectra followed from now on
wait_until 10 grep -qxF "DFT done 1" "$WORK/out" || fail "the spectrum was not computed"
send_keys n $pad
wait_until 20 grep -q "^Frequencies of curve 0 (400 samples used" "$WORK/out" \
    || fail "no table for the first 400 samples"

flick_type "1"
send_keys ctrl+c $pad
curve 400 700 >>"$data"
wait_until 20 grep -qx "Refitted on 700 samples" "$WORK/out" || fail "no refit on the grown file"
wait_until 10 grep -q "^Frequencies of curve 0 (700 samples used" "$WORK/out" \
    || fail "no table for the 700 samples"
awk '/^Frequencies of curve 0 \(700/ { on = 1; next } on && /^1 / { print; exit }' "$WORK/out" |
    awk '{ exit !(($2 - 15) ^ 2 < 1e-6 && ($4 - 200) ^ 2 < 1) }' \
    || fail "the refit on 700 samples lost the 15 c/d frequency"
exit 0
