# lib.sh - harness of the viewer's end-to-end tests.  Source it from a test
# script:   . "$(dirname "$0")/lib.sh"
#
# Environment (set by ctest): FLICK (the program), FLICK_BUILD (build dir),
# FLICK_SRC (source dir).  Run by hand, FLICK defaults to
# $FLICK_BUILD/flick/flick and FLICK_BUILD to ./build.
#
# What it offers:
#   WORK                  a private temporary directory, removed at exit
#   xvfb_start [WxHxD]    starts a private Xvfb on a free display number
#                         (default screen 1024x768x24) and exports DISPLAY;
#                         it is killed at exit
#   set_resources TEXT    sets the server's resource database (the
#                         RESOURCE_MANAGER property, as xrdb would), e.g.
#                         set_resources "flick.geometry: 300x200+50+60"
#   flick_start ARGS...   starts $FLICK with ARGS; stdin is the fifo
#                         $WORK/stdin (kept open, so the program never sees
#                         end of file), stdout goes to $WORK/out and stderr
#                         to $WORK/err; sets FLICK_PID.  Killed at exit.
#   flick_type TEXT       writes TEXT and a line feed to the program's stdin
#                         (answers to its terminal questions)
#   flick_window          waits (10 s at most) for the main window, prints
#                         its id and sets FLICK_WIN
#   flick_wait_exit [S]   waits S seconds at most (default 10) for the
#                         program to end; sets FLICK_STATUS (124 if it did
#                         not end)
#   wait_until S CMD...   runs CMD every 0.1 s until it succeeds, S seconds
#                         at most; returns its last status
#   send_keys KEY...      moves the pointer into FLICK_WIN (focus follows
#                         it) and types the keys with xdotool, e.g.
#                         send_keys shift+F1 Right
#   click_at X Y          button 1 at X,Y of FLICK_WIN
#   geometry_of WID       prints "W H X Y" of a window (xwininfo)
#   shoot FILE            captures FLICK_WIN with xwd into FILE as a plain
#                         (ASCII) PPM image
#   pixel FILE X Y        prints the colour of a pixel of a plain PPM as
#                         RRGGBB (lower-case hex)
#   count_colour FILE RRGGBB [X0 Y0 X1 Y1]
#                         prints how many pixels of the (inclusive)
#                         rectangle have that colour (default: whole image)
#   column_colours FILE X [Y0 Y1]
#                         prints the distinct non-black colours of column X
#   column_map FILE [Y0 Y1]
#                         prints one line per column holding drawn pixels:
#                         "X RRGGBB..." with its distinct non-black colours
#                         (one pass over the image; cheaper than many
#                         column_colours calls)
#   colour_rgb NAME       RRGGBB of a curve colour name as the X server
#                         shows it (names it does not know are white)
#   curve_rgb K           RRGGBB of the colour of curve K
#   wait_drawn S FILE RRGGBB [X0 Y0 X1 Y1]
#                         re-captures into FILE until a pixel of the colour
#                         shows in the rectangle, S seconds at most
#   PAD                   a few Shift presses to send after a command (see
#                         below), e.g. send_keys ctrl+r $PAD
#   fail MSG              prints MSG (and the program's stderr) and exits 1
#   check_eq A B MSG      fails with MSG unless A equals B
#   check_contains FILE TEXT MSG  fails with MSG unless FILE holds TEXT
set -u

: "${FLICK_BUILD:=$PWD/build}"
: "${FLICK:=$FLICK_BUILD/flick/flick}"
: "${FLICK_SRC:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}"

# Every strip message waits for one X event: a few Shift presses between
# commands feed them and are no command themselves.
PAD="shift shift shift shift"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/flick-e2e.XXXXXX")
XVFB_PID=""
FLICK_PID=""
FLICK_WIN=""
FLICK_STATUS=""
STDIN_FD=""

_e2e_cleanup() {
    if [ -n "$FLICK_PID" ] && kill -0 "$FLICK_PID" 2>/dev/null; then
        kill "$FLICK_PID" 2>/dev/null
        wait "$FLICK_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    rm -rf "$WORK"
}
trap _e2e_cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$WORK/err" ]; then
        echo "--- program stderr:" >&2
        cat "$WORK/err" >&2
    fi
    exit 1
}

check_eq() {
    [ "$1" = "$2" ] || fail "$3: expected '$2', got '$1'"
}

check_contains() {
    grep -qF -- "$2" "$1" || fail "$3: '$2' not found in $(basename "$1")"
}

wait_until() {
    local limit=$1; shift
    local end=$(( $(date +%s%N) / 1000000 + limit * 1000 ))
    while :; do
        "$@" && return 0
        [ $(( $(date +%s%N) / 1000000 )) -ge $end ] && { "$@"; return $?; }
        sleep 0.1
    done
}

xvfb_start() {
    local screen=${1:-1024x768x24}
    command -v Xvfb >/dev/null || fail "Xvfb is not installed"
    local dfile="$WORK/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
        3>"$dfile" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_until 10 test -s "$dfile" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$dfile")"
    wait_until 10 xwininfo -root >/dev/null 2>&1 || fail "Xvfb does not answer"
}

set_resources() {
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$1" \
        || fail "cannot set the resources"
}

flick_start() {
    rm -f "$WORK/stdin"
    mkfifo "$WORK/stdin"
    "$FLICK" "$@" <"$WORK/stdin" >"$WORK/out" 2>"$WORK/err" &
    FLICK_PID=$!
    exec {STDIN_FD}>"$WORK/stdin"
}

flick_type() {
    printf '%s\n' "$1" >&"$STDIN_FD"
}

_find_main() {
    # The main window is the child of the root named after the program.
    FLICK_WIN=$(xwininfo -root -children 2>/dev/null \
        | awk '$1 ~ /^0x/ && $2 ~ /flick":?$/ { print $1; exit }')
    [ -n "$FLICK_WIN" ] && xwininfo -id "$FLICK_WIN" 2>/dev/null \
        | grep -q 'Map State: IsViewable'
}

flick_window() {
    wait_until 10 _find_main || fail "no main window appeared"
    echo "$FLICK_WIN"
}

flick_wait_exit() {
    local limit=${1:-10}
    if wait_until "$limit" _flick_gone; then
        wait "$FLICK_PID" 2>/dev/null
        FLICK_STATUS=$?
    else
        FLICK_STATUS=124
    fi
    FLICK_PID=""
}

_flick_gone() {
    ! kill -0 "$FLICK_PID" 2>/dev/null
}

send_keys() {
    xdotool mousemove --window "$FLICK_WIN" 250 150 || fail "mousemove"
    xdotool key --delay 30 "$@" || fail "xdotool key $*"
}

click_at() {
    xdotool mousemove --window "$FLICK_WIN" "$1" "$2" click 1 \
        || fail "click at $1,$2"
}

geometry_of() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/  { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print w, h, x, y }'
}

shoot() {
    xwd -silent -nobdrs -id "$FLICK_WIN" | xwdtopnm 2>/dev/null | pnmtoplainpnm >"$1" \
        || fail "cannot capture the window"
}

# Plain PPM: "P3 W H MAXVAL" then R G B triples, row by row.  The awk
# readers below load the whole image, then answer.
_ppm_awk() {
    local file=$1; shift
    awk "$@" '
        function hex(r, g, b) { return sprintf("%02x%02x%02x", r, g, b) }
        { sub(/#.*/, "") }
        { for (i = 1; i <= NF; i++) {
              if (nh < 4) { hd[nh++] = $i; continue }
              v[nv++] = $i } }
        END {
            W = hd[1]; H = hd[2]
            if (x1 == "" || x1 >= W) x1 = W - 1
            if (y1 == "" || y1 >= H) y1 = H - 1
            if (x0 == "") x0 = 0
            if (y0 == "") y0 = 0
            if (mode == "pixel") {
                k = 3 * (py * W + px); print hex(v[k], v[k+1], v[k+2]); exit
            }
            n = 0
            for (y = y0; y <= y1; y++)
                for (x = x0; x <= x1; x++) {
                    k = 3 * (y * W + x); c = hex(v[k], v[k+1], v[k+2])
                    if (mode == "count") n += (c == want)
                    else if (mode == "column" && c != "000000" && !(c in seen)) {
                        seen[c] = 1; print c }
                    else if (mode == "map" && c != "000000" && !((x, c) in seen)) {
                        seen[x, c] = 1; cols[x] = cols[x] " " c }
                }
            if (mode == "count") print n
            if (mode == "map") for (x = x0; x <= x1; x++) if (x in cols) print x cols[x]
        }' "$file"
}

pixel() {
    _ppm_awk "$1" -v mode=pixel -v px="$2" -v py="$3"
}

count_colour() {
    _ppm_awk "$1" -v mode=count -v want="$2" -v x0="${3:-}" -v y0="${4:-}" \
        -v x1="${5:-}" -v y1="${6:-}"
}

column_colours() {
    _ppm_awk "$1" -v mode=column -v x0="$2" -v x1="$2" -v y0="${3:-}" -v y1="${4:-}"
}

column_map() {
    _ppm_awk "$1" -v mode=map -v y0="${2:-}" -v y1="${3:-}"
}

colour_rgb() {
    case "$1" in
        white) echo ffffff ;; green) echo 00ff00 ;; yellow) echo ffff00 ;;
        orange) echo ffa500 ;; turquoise) echo 40e0d0 ;; magenta) echo ff00ff ;;
        wheat) echo f5deb3 ;; khaki) echo f0e68c ;; maroon) echo b03060 ;;
        orchid) echo da70d6 ;; steelblue) echo 4682b4 ;;
        lightblue) echo add8e6 ;; pink) echo ffc0cb ;;
        *) echo ffffff ;;       # unknown to the server: drawn in white
    esac
}

curve_rgb() {
    local names=(white green yellow orange turquoise magenta wheat khaki
                 maroon orchid acqua steelblue lightblue pink peach
                 orchid orchid orchid orchid orchid)
    colour_rgb "${names[$1]}"
}

_drawn() {
    shoot "$_wd_file"
    [ "$(count_colour "$_wd_file" "$@")" -gt 0 ]
}

wait_drawn() {
    local limit=$1
    _wd_file=$2
    shift 2
    wait_until "$limit" _drawn "$@"
}

# gap_fits FILE: a FITS light curve of 402 rows (astropy, python3 of the
# system): TIME = 1000 + t, t = 0 .. 2 d and 3 .. 5 d every 0.01 d (a gap
# of one day), BJDREFI 2457000, TIMESYS TDB, TIMEREF SOLARSYSTEM;
# SAP_FLUX 1000 + 0.01 (j mod 10), PDCSAP_FLUX 1000 + 5 sin(2 pi 3.1 t)
# with NaN for 0.80 <= t <= 1.00, SAP_BKG 100 + t; QUALITY 1 with all
# three fluxes 5000 for 3.60 <= t <= 3.80 (rows 261 .. 281).
gap_fits() {
    /usr/bin/python3 - "$1" <<'PY' || fail "cannot write the FITS file (python3-astropy)"
import sys
import numpy as np
from astropy.io import fits
j = np.arange(402)
t = np.where(j <= 200, j * 0.01, (j + 99) * 0.01)
sap = 1000 + 0.01 * (j % 10)
pdc = 1000 + 5 * np.sin(2 * np.pi * 3.1 * t)
bkg = 100 + t
pdc[(t >= 0.795) & (t <= 1.005)] = np.nan
q = ((t >= 3.595) & (t <= 3.805)).astype(np.int32)
for a in (sap, pdc, bkg):
    a[q == 1] = 5000
cols = [fits.Column(name="TIME", format="D", array=1000 + t),
        fits.Column(name="SAP_FLUX", format="D", unit="e-/s", array=sap),
        fits.Column(name="SAP_BKG", format="D", unit="e-/s", array=bkg),
        fits.Column(name="PDCSAP_FLUX", format="D", unit="e-/s", array=pdc),
        fits.Column(name="QUALITY", format="J", array=q)]
h = fits.BinTableHDU.from_columns(cols)
for k, v in (("BJDREFI", 2457000), ("BJDREFF", 0.0), ("TIMESYS", "TDB"),
             ("TIMEREF", "SOLARSYSTEM")):
    h.header[k] = v
fits.HDUList([fits.PrimaryHDU(), h]).writeto(sys.argv[1])
PY
}

# frame_box FILE COLOUR: "x0 y0 x1 y1" of the plot area's frame, the
# lines of that colour that run over half the width and a third of the
# height.
frame_box() {
    awk -v want="$2" '
        { sub(/#.*/, ""); for (i = 1; i <= NF; i++) {
              if (nh < 4) { hd[nh++] = $i; continue }
              v[nv++] = $i } }
        END { W = hd[1]; H = hd[2]
              for (k = 0; k < W * H; k++)
                  if (sprintf("%02x%02x%02x", v[3*k], v[3*k+1], v[3*k+2]) == want) {
                      row[int(k / W)]++; col[k % W]++ }
              for (y in row) if (row[y] > W / 2) { if (y0 == "" || y + 0 < y0) y0 = y + 0
                                                  if (y + 0 > y1) y1 = y + 0 }
              for (x in col) if (col[x] > H / 3) { if (x0 == "" || x + 0 < x0) x0 = x + 0
                                                  if (x + 0 > x1) x1 = x + 0 }
              print x0, y0, x1, y1 }' "$1"
}

# On a picture (plain PPM) of gap_fits' run, 5 days across the plot:
#   gap_frame FILE   sets fx0 fy0 fx1 fy1 (the frame), px and ww (the plot
#                    area's first column and width); fails without a frame
#   gap_col T        the column of time T (days since the first sample)
#   gap_empty FILE   fails when a curve has a pixel inside the gap
gap_frame() {
    read -r fx0 fy0 fx1 fy1 < <(frame_box "$1" 7f7f7f)
    [ -n "$fy1" ] || fail "no plot frame"
    px=$((fx0 + 1)); ww=$((fx1 - fx0 - 1))
}

gap_col() {
    awk -v t="$1" -v px=$px -v ww=$ww 'BEGIN { print px + int(t / 5 * ww) }'
}

gap_empty() {
    local k n
    for k in 0 1 2; do
        n=$(count_colour "$1" "$(curve_rgb $k)" $(($(gap_col 2.0) + 3)) $((fy0 + 1)) \
            $(($(gap_col 3.0) - 1)) $((fy1 - 1)))
        check_eq "$n" 0 "curve $k: pixels inside the gap"
    done
}
