#!/usr/bin/env bash
# A save that fails part-way says so on the foot strip and the terminal,
# and leaves the old file as it was: on a device that is full (/dev/full),
# and on a regular file under a file-size limit.  The viewer runs with
# SIGXFSZ at its default action, so it must survive the limit by itself.
. "$(dirname "$0")/lib.sh" || exit 1

# about 130 kB when saved, well over the limit below
data=$WORK/run.txt
awk 'BEGIN { for (i = 0; i < 3000; i++)
    printf "%.5f %d %d %d\n", 2460327.5 + i / 1e4, 1000 + i, 400 + i % 7, 50 }' >"$data"

# the limit applies to the viewer only, not to this script's own files
limited=$WORK/limited
printf '#!/usr/bin/env bash\ntrap - XFSZ\nulimit -f 64\nexec "%s" "$@"\n' "$FLICK" >"$limited"
chmod +x "$limited"

xvfb_start
FLICK=$limited flick_start -f "$data"
flick_window >/dev/null
pad="shift shift shift shift"

# lit pixels of the foot strip's text (the strip is black; its text and
# frame take the drawing colour of the moment)
strip_text() {
    shoot "$WORK/shot.ppm"
    local h
    h=$(head -c 100 "$WORK/shot.ppm" | awk 'NR == 2 { print $2 }')
    echo $(( 450 * 12 - $(count_colour "$WORK/shot.ppm" 000000 20 $((h - 14)) 469 $((h - 3))) ))
}

# A save that works leaves the prompt alone on the strip.
flick_type "/dev/null"
send_keys ctrl+w $pad
wait_until 5 grep -qxF /dev/null "$WORK/out" || fail "file name not echoed"
prompt_pixels=$(strip_text)

target=$WORK/target.txt
printf 'old contents\n' >"$target"
flick_type "$target"
send_keys ctrl+w $pad $pad
wait_until 10 grep -q 'failed' "$WORK/err" || fail "no word of the failed save"
check_contains "$WORK/err" "Save to $target failed: File too large; the old file is as it was" \
    "terminal report of the save over the size limit"
check_eq "$(cat "$target")" "old contents" "the old file after the failed save"
check_eq "$(ls -A "$WORK" | grep -c '^\.target\.txt')" 0 "temporary files left behind"
kill -0 "$FLICK_PID" 2>/dev/null || fail "the viewer died at the size limit"
[ "$(strip_text)" -gt "$prompt_pixels" ] || fail "the foot strip shows no report"

flick_type "/dev/full"
send_keys ctrl+w $pad $pad
wait_until 10 grep -q '/dev/full failed' "$WORK/err" || fail "no word of the save to /dev/full"
check_contains "$WORK/err" "Save to /dev/full failed: No space left on device" \
    "terminal report of the save to /dev/full"
[ -c /dev/full ] || fail "/dev/full was replaced"

# the viewer carries on
send_keys shift+ctrl+Escape
flick_wait_exit 10
check_eq "$FLICK_STATUS" 0 "exit status"
echo PASS
