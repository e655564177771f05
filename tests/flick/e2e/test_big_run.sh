#!/usr/bin/env bash
# A run of 2.1 million samples, the smallest that made the first draw die
# with "BadLength (poly request too large)": the window shows it, in the
# painted and in the classic picture, and the viewer lives on (no X
# request is larger than the server allows).
. "$(dirname "$0")/lib.sh"

data=$WORK/big.dat
awk 'BEGIN { for (i = 0; i < 2100000; i++)
                 printf "%.5f %d %d\n", i * 0.0001, 1000 + (i * 7919) % 97, 50 + i % 13 }' >"$data"
xvfb_start
for picture in painted classic; do
    args=()
    [ $picture = classic ] && args=(-classic)
    flick_start -geometry 500x300+0+0 "${args[@]}" -f "$data"
    flick_window >/dev/null
    wait_drawn 60 "$WORK/$picture.ppm" "$(curve_rgb 0)" \
        || fail "$picture: curve 0 not drawn"
    # keys that draw the whole view again
    send_keys Escape $PAD shift+Left $PAD shift+Left $PAD
    sleep 1
    kill -0 "$FLICK_PID" 2>/dev/null || fail "$picture: the viewer died: $(cat "$WORK/err")"
    grep -q "BadLength" "$WORK/err" && fail "$picture: $(cat "$WORK/err")"
    send_keys shift+ctrl+Escape
    flick_wait_exit 120
    check_eq "$FLICK_STATUS" 0 "$picture: exit status"
done
exit 0
