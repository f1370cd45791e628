#!/usr/bin/env bash
# Makes the README's screenshots of the real window: the program runs against
# the virtual sensor on a virtual X server, is operated with xdotool like a
# person would, and each view is saved under docs/screenshots/. The screen is
# large enough for the panel at its own size; the last view shows it scaled
# down to a 1024x768 screen.
set -euo pipefail
cd "$(dirname "$0")/.."

tools=(xvfb xdotool imagemagick)
missing=()
for p in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${BUILD_DIR:-build}
BUILD_DIR=$build_dir bash scripts/build.sh
out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The sensor's memory: factory settings with six evaluated colours taught,
# the first of them the colour the virtual sensor measures.
{
    printf '%s\n' 500 0 4 0 10 100 6 1 1 0 0 0 0 0 0
    printf '%s\n' 1279 1876 150 800 200  2600 900 180 1500 300  800 2500 160 1200 250 \
        1500 1300 200 2000 400  900 1000 140 600 150  2200 1600 120 1800 300
    for _ in $(seq 45); do echo 0; done
} >"$work/eeprom.dat"

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

"$build_dir/bin/varnik-sim" --link "$work/varnik-com1" --eeprom "$work/eeprom.dat" --seed 7 >/dev/null &
pids+=($!)
# COM2: the same sensor on a line whose readings wobble.
"$build_dir/bin/varnik-sim" --link "$work/varnik-com2" --eeprom "$work/eeprom.dat" --seed 7 \
    --noise 20 --line-rate >/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -e "$work/varnik-com1" ] && [ -e "$work/varnik-com2" ] && break; sleep 0.1; done
VARNIK_COM1="$work/varnik-com1" VARNIK_COM2="$work/varnik-com2" XDG_CONFIG_HOME="$work/config" \
    "$build_dir/bin/varnik-scope" &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name "VARNIK-Scope")
sleep 3 # identification and parameter read

# The panel file's size: the window shows the panel scaled to fit and centred.
read -r panel_w panel_h < <(sed -n 's:.*<width>\([0-9]*\)</width><height>\([0-9]*\)<.*:\1 \2:p' \
    data/VARNIKV10.uir | head -1)
# Window coordinates of a point of the panel file.
at() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    awk -v w="$WIDTH" -v h="$HEIGHT" -v pw="$panel_w" -v ph="$panel_h" -v x="$1" -v y="$2" 'BEGIN {
        s = w / pw < h / ph ? w / pw : h / ph
        printf "%d %d", (w - pw * s) / 2 + x * s + 0.5, (h - ph * s) / 2 + y * s + 0.5 }'
}
click() { xdotool mousemove --window "$window" $(at "$1" "$2") click 1; sleep "${3:-0.5}"; }
key() { xdotool mousemove --window "$window" $(at 640 140) key "$@"; sleep 0.5; }
shot() { import -window "$window" "$out/$1.png"; }
shot_with_popup() { # the ring's list is a window of its own
    eval "$(xdotool getwindowgeometry --shell "$window")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png"
}
ring() { # opens a ring and moves its selection by the given keys
    click "$1" "$2"
    for k in "${@:3}"; do xdotool key "$k"; sleep 0.1; done
}

key F11 # GO
sleep 2
key F12 # STOP
shot parameter-group

click 920 36 2 # CHECK: its window, then out of the way of the panel
check=$(xdotool search --sync --onlyvisible --name "^check$")
import -window "$check" "$out/check.png"
xdotool windowmove "$check" 1920 0

ring 95 97
sleep 0.5
shot_with_popup ports
xdotool key Escape
sleep 0.5

ring 970 97 Down Down Down Down Down Return # SOURCE: INT with its band
key F11
sleep 12
key F12
shot strip-chart
ring 970 97 Up Up Up Up Up Return # back to X/Y

click 1075 97            # ParaVisible off: the teach group
click 1175 662 1         # APPLY FROM ALL
shot teach-group

click 995 707 1          # ZOOM
click 231 470 1          # the cross onto the first colour
shot zoom

xdotool windowsize "$window" 1008 603 # a 1024x768 screen
sleep 1
click 1175 662 1         # APPLY FROM ALL
shot small-screen

# Teaching row 6 from 20 readings of the wobbling sensor on COM2, seen in
# the zoom with the readings' dots.
xdotool windowsize "$window" "$panel_w" "$panel_h"
sleep 1
ring 95 97 Down Return   # PORT: COM2
sleep 3
number() { click "$1" "$2"; xdotool key ctrl+a type "$3"; xdotool key Return; sleep 0.3; }
number 835 617 20        # SAMPLES
number 1130 617 6        # No.:
key F11
sleep 1
click 995 617 4          # TEACH DATA TO: the run
key F12
click 995 707 1          # ZOOM
click 229 462 1          # the cross onto the taught colour
shot teach-samples

for p in "$out"/*.png; do
    mogrify -strip "$p"
done
echo "screenshots in $out"
