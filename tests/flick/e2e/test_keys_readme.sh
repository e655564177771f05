#!/usr/bin/env bash
# The README's key table is exactly what `flick -keys` prints from the
# viewer's key table, so the two cannot drift apart.
. "$(dirname "$0")/lib.sh"

(unset DISPLAY; "$FLICK" -keys >"$WORK/keys.md") || fail "flick -keys failed"
head -n1 "$WORK/keys.md" | grep -qx '| Key | Command |' || fail "no table head"
grep -q '^| ? or F1 | ' "$WORK/keys.md" || fail "the help key is not in the table"
# the README's table: the lines from its head to the first line not in it
awk '/^\| Key \| Command \|$/ { on = 1 } on && !/^\|/ { exit } on' \
    "$FLICK_SRC/README.md" >"$WORK/readme.md"
diff -u "$WORK/keys.md" "$WORK/readme.md" >"$WORK/diff" \
    || { cat "$WORK/diff" >&2; fail "README's key table differs from flick -keys"; }
echo ok
