#!/usr/bin/env bash
# Keys of the viewer under a virtual X server: selecting a curve shows its
# readout and cursor, the mark and the cursor keys bound the scatter, the
# delete key leaves samples out of it, Tab freezes and thaws the view, and
# Shift+Control+Escape quits.
. "$(dirname "$0")/lib.sh"

# Three curves of 200 samples; curve 0 wiggles so that its scatter is not
# trivial, the last one is the sky.
make_data() {
    awk 'BEGIN { for (i = 0; i < 200; i++)
        printf "%d %d %d %d\n", 100 + i, 1000 + 3 * i + (i * i) % 7, 2000 + 2 * i, 50 }' >"$1"
}

# The statistics line of the scatter of column COL (1 = curve 0) of the data
# over samples FIRST..LAST-1, leaving out the sample numbers in SKIP
# (comma-separated), computed in the same order as the program.
expected_line() {
    awk -v col="$2" -v first="$3" -v last="$4" -v skip="${5:-}" '
        BEGIN { n = split(skip, s, ","); for (k = 1; k <= n; k++) del[s[k]] = 1 }
        { v[NR - 1] = $(col + 1) }
        END {
            n = 0; sum = 0
            for (i = first; i < last; i++) if (!(i in del)) { n++; sum += v[i] }
            m = sum / n; sq = 0
            for (i = first; i < last; i++) if (!(i in del)) sq += (v[i] - m) * (v[i] - m)
            sd = sqrt(sq / (n - 1))
            printf "First %d Last %d Used %d %f %f %f\n", first, last, n, sd, m, m / sd
        }' "$1"
}

scatter_count() { grep -c '^First ' "$WORK/out"; }
has_scatter_lines() { [ "$(scatter_count)" -ge "$1" ]; }
# pixels of a rectangle that are not the black background
lit() { echo $(( ($4 - $2 + 1) * ($5 - $3 + 1) - $(count_colour "$1" 000000 "$2" "$3" "$4" "$5") )); }

xvfb_start
make_data "$WORK/data"
flick_start -classic -f "$WORK/data"
flick_window >/dev/null
wait_until 10 grep -q '^100 1000 2000 50' "$WORK/out" || fail "the data was not loaded"

# Foot strip: the bottom 20 rows of the 500x300 window; the plot above it.
FOOT="0 280 499 299"
wait_drawn 10 "$WORK/before.ppm" "$(curve_rgb 0)" 0 20 499 279 || fail "curve 0 not drawn"
sleep 0.3; shoot "$WORK/before.ppm"
white_before=$(count_colour "$WORK/before.ppm" ffffff 0 20 499 279)
check_eq "$(lit "$WORK/before.ppm" $FOOT)" 0 "foot strip before any message"

# Shift+F1 selects curve 0: the readout appears in the foot strip and the
# cursor segment (in curve 0's colour, white) in the plot.
send_keys shift+F1
_readout() { shoot "$WORK/sel.ppm"; [ "$(lit "$WORK/sel.ppm" $FOOT)" -gt 50 ]; }
wait_until 10 _readout || fail "no readout after Shift+F1"
white_after=$(count_colour "$WORK/sel.ppm" ffffff 0 20 499 279)
[ "$white_after" -gt "$white_before" ] \
    || fail "no cursor segment: $white_before white pixels before, $white_after after"

# Mark at sample 0, cursor five samples on, scatter of samples 0..4.
send_keys ctrl+space period period period period period r
wait_until 10 has_scatter_lines 1 || fail "r printed no statistics"
want=$(expected_line "$WORK/data" 1 0 5)
check_eq "$(grep '^First ' "$WORK/out" | sed -n 1p)" "$want" "scatter of samples 0..4"
# the value again, alone on its line
sd=$(echo "$want" | awk '{ print $7 }')
check_eq "$(grep -A1 '^First ' "$WORK/out" | sed -n 2p)" "$sd" "scatter repeated"

# d twice deletes samples 5 and 6 (the cursor steps on to 7); the scatter
# up to the cursor then uses the same five samples.
send_keys d d r
wait_until 10 has_scatter_lines 2 || fail "second r printed nothing"
check_eq "$(grep '^First ' "$WORK/out" | sed -n 2p)" \
    "$(expected_line "$WORK/data" 1 0 7 5,6)" "scatter with samples 5 and 6 deleted"

# Shift+period moves ten samples: 0..16 without the deleted ones.
send_keys shift+period r
wait_until 10 has_scatter_lines 3 || fail "third r printed nothing"
check_eq "$(grep '^First ' "$WORK/out" | sed -n 3p)" \
    "$(expected_line "$WORK/data" 1 0 17 5,6)" "scatter after Shift+period"

# u on a deleted sample brings it back: Home goes to sample 0, period x5.
send_keys Home period period period period period u ctrl+period r
wait_until 10 has_scatter_lines 4 || fail "fourth r printed nothing"
check_eq "$(grep '^First ' "$WORK/out" | sed -n 4p)" \
    "$(expected_line "$WORK/data" 1 0 6 6)" "u restored sample 5"

# Tab twice: "Display is frozen" then the longer "Display is being
# updated", each on the head strip and the foot strip.
shoot "$WORK/t0.ppm"
foot0=$(lit "$WORK/t0.ppm" $FOOT)
send_keys Tab
_foot_changed() { shoot "$WORK/t1.ppm"; [ "$(lit "$WORK/t1.ppm" $FOOT)" -ne "$1" ]; }
wait_until 10 _foot_changed "$foot0" || fail "first Tab showed nothing"
sleep 0.3; shoot "$WORK/t1.ppm"
foot1=$(lit "$WORK/t1.ppm" $FOOT)
head1=$(lit "$WORK/t1.ppm" 41 0 499 16)
send_keys Tab
wait_until 10 _foot_changed "$foot1" || fail "second Tab showed nothing"
sleep 0.3; shoot "$WORK/t1.ppm"
foot2=$(lit "$WORK/t1.ppm" $FOOT)
head2=$(lit "$WORK/t1.ppm" 41 0 499 16)
[ "$foot2" -gt "$foot1" ] || fail "foot strip: updated ($foot2) not longer than frozen ($foot1)"
[ "$head2" -gt "$head1" ] || fail "head strip: updated ($head2) not longer than frozen ($head1)"

# Shift+Control+Escape ends the program with status 0.
send_keys shift+ctrl+Escape
flick_wait_exit 10
check_eq "$FLICK_STATUS" 0 "exit status after the quit key"
echo PASS
