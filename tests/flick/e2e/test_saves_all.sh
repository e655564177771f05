#!/usr/bin/env bash
# Every save goes through one atomic save: the curves (Control w), the
# frequency table (t) and the picture (Control p), each over an existing
# file with no room to write at all (ulimit -f 0) and onto a full device
# (/dev/full).  Each failure is said on the terminal and the foot strip,
# the old file stays as it was, no temporary file is left, and the viewer
# carries on.
. "$(dirname "$0")/lib.sh" || exit 1

data=$WORK/run.txt
awk 'BEGIN { pi2 = 6.283185307179586
    for (i = 0; i < 400; i++) { t = i * 0.01
        printf "%.5f %.3f 50\n", 2460327.5 + t, 1000 * (1 + 0.05 * sin(pi2 * 7 * t)) } }' >"$data"

# the limit applies to the viewer only, not to this script's own files nor
# to its terminal: its output goes through pipes to copies made before the
# limit is set
limited=$WORK/limited
printf '#!/usr/bin/env bash\nexec > >(cat) 2> >(cat >&2)\nulimit -f 0\nexec "%s" "$@"\n' \
    "$FLICK" >"$limited"
chmod +x "$limited"

xvfb_start
FLICK=$limited flick_start -f "$data"
flick_window >/dev/null
wait_drawn 20 "$WORK/first.ppm" "$(curve_rgb 0)" || fail "curve 0 not drawn"
pad="shift shift shift shift"

# a frequency, so that there is a table to save
send_keys shift+F1 $pad
send_keys n $pad
wait_until 10 grep -q '^Frequencies of curve 0' "$WORK/out" || fail "no frequency found"

# lit pixels of the foot strip's text
strip_text() {
    shoot "$WORK/shot.ppm"
    local h
    h=$(head -c 100 "$WORK/shot.ppm" | awk 'NR == 2 { print $2 }')
    echo $(( 450 * 12 - $(count_colour "$WORK/shot.ppm" 000000 20 $((h - 14)) 469 $((h - 3))) ))
}

for key in ctrl+w t ctrl+p; do
    target=$WORK/target-${key#ctrl+}.txt
    printf 'old contents\n' >"$target"
    before=$(grep -c 'failed' "$WORK/err")
    flick_type "$target"
    send_keys $key $pad $pad
    wait_until 10 test "$(grep -c 'failed' "$WORK/err")" -gt "$before" \
        || fail "$key: no word of the save over the size limit"
    check_contains "$WORK/err" "Save to $target failed: File too large; the old file is as it was" \
        "$key: terminal report of the save over the size limit"
    check_eq "$(cat "$target")" "old contents" "$key: the old file after the failed save"
    check_eq "$(ls -A "$WORK" | grep -c '^\.target')" 0 "$key: temporary files left behind"
    [ "$(strip_text)" -gt 0 ] || fail "$key: the foot strip shows no report"

    before=$(grep -c '/dev/full failed' "$WORK/err")
    flick_type "/dev/full"
    send_keys $key $pad $pad
    wait_until 10 test "$(grep -c '/dev/full failed' "$WORK/err")" -gt "$before" \
        || fail "$key: no word of the save to /dev/full"
    check_contains "$WORK/err" "Save to /dev/full failed: No space left on device" \
        "$key: terminal report of the save to /dev/full"
    kill -0 "$FLICK_PID" 2>/dev/null || fail "$key: the viewer died"
done
[ -c /dev/full ] || fail "/dev/full was replaced"

send_keys shift+ctrl+Escape
flick_wait_exit 10
check_eq "$FLICK_STATUS" 0 "exit status"
echo PASS
