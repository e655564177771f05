#!/usr/bin/env bash
# The rules of the viewer's wings, checked on the sources and the built
# libraries:
#   state  no wing library but the frame holds mutable data of namespace
#          scope: nm lists no data symbol (B, b, D, d) in a writable
#          section; constant tables (.rodata, .data.rel.ro) are fine
#   size   no function of flick/ longer than 80 lines (pmccabe)
#   x11    no X11 header included outside flick/frame/
#   run    flick/run/ includes no header of another wing
# Usage: check_layout.sh SOURCE_DIR LIBRARY...
set -u
src=$1; shift
status=0

for lib in "$@"; do
    # sysv format: name|value|class|type|size|line|section
    bad=$(nm -f sysv -C "$lib" 2>/dev/null | awk -F'|' '
        { for (i = 1; i <= NF; i++) gsub(/^ +| +$/, "", $i) }
        NF >= 7 && $3 ~ /^[BbDd]$/ && $7 !~ /^\.(rodata|data\.rel\.ro)/ \
            && $1 !~ /^(DW\.ref\.|__odr_asan|__asan|__sancov)/ { print "  " $1 " (" $7 ")" }')
    if [ -n "$bad" ]; then
        echo "FAIL state: $(basename "$lib") holds mutable data of namespace scope:"
        echo "$bad"
        status=1
    fi
done

long=$(find "$src/flick" -name '*.cpp' -o -name '*.h' | sort | xargs pmccabe 2>/dev/null \
       | awk '$5 > 80 { print "  " $6 " " $7 ": " $5 " lines" }')
if [ -n "$long" ]; then
    echo "FAIL size: functions longer than 80 lines:"
    echo "$long"
    status=1
fi

x11=$(grep -rln '#include *<X11/' "$src/flick" | grep -v "^$src/flick/frame/")
if [ -n "$x11" ]; then
    echo "FAIL x11: X11 headers outside flick/frame/: $x11"
    status=1
fi

wings="$(ls "$src/flick/view" "$src/flick/picture" "$src/flick/commands" "$src/flick/frame" \
         | grep '\.h$' | sort -u)"
for h in $wings; do
    hit=$(grep -ln "#include *[\"<]\(.*/\)\?$h[\">]" "$src"/flick/run/*)
    if [ -n "$hit" ]; then
        echo "FAIL run: $hit includes $h of another wing"
        status=1
    fi
done

[ $status -eq 0 ] && echo "wings: state owned, functions short, X11 in the frame, the run alone"
exit $status
