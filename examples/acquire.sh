#!/usr/bin/env bash
# acquire.sh - plays a recorded run back into a file, line by line, as the
# acquisition program of a photometer writes it, so that flick can be
# watched following a growing file.
#
# usage: acquire.sh [-i SECONDS] [-f FIRST] [-s] RUN OUTPUT
#
#   RUN      a light-curve file (time, then one count per channel)
#   OUTPUT   the file to grow; it is emptied first
#   -i       seconds between two lines (default 3; fractions allowed)
#   -f       lines written at once before playback starts (default 2), so
#            that the viewer has a run to load
#   -s       write every later line in two pieces, half an interval apart:
#            the first piece has no line feed yet, and the viewer leaves it
#            alone until the rest arrives
#
# Every line is appended whole with its line feed (or in two pieces with
# -s).  Example, with the viewer re-reading every second (Control c, 1):
#   examples/acquire.sh -i 2 run.txt /tmp/live.txt &
#   flick -f /tmp/live.txt
set -eu

interval=3
first=2
split=0
usage() {
    echo "usage: $0 [-i SECONDS] [-f FIRST] [-s] RUN OUTPUT" >&2
    exit 2
}
while getopts "i:f:s" opt; do
    case $opt in
        i) interval=$OPTARG ;;
        f) first=$OPTARG ;;
        s) split=1 ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 2 ] || usage
run=$1
output=$2
[ -r "$run" ] || { echo "$0: cannot read $run" >&2; exit 1; }
case $first in ''|*[!0-9]*) usage ;; esac

: >"$output"
n=0
while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    if [ "$n" -le "$first" ]; then
        printf '%s\n' "$line" >>"$output"
        continue
    fi
    if [ "$split" -eq 1 ]; then
        half=$(awk -v s="$interval" 'BEGIN { print s / 2 }')
        sleep "$half"
        cut=$(( ${#line} / 2 ))
        printf '%s' "${line:0:cut}" >>"$output"
        sleep "$half"
        printf '%s\n' "${line:cut}" >>"$output"
    else
        sleep "$interval"
        printf '%s\n' "$line" >>"$output"
    fi
done <"$run"
