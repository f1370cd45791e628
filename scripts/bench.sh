#!/usr/bin/env bash
# Builds a Release build into build-release and prints the figures of the
# benchmarks as one table, each with its goal: live polling against the
# virtual sensor (1-5; the line rate and the extra cost per cycle also with
# REC recording every measurement), then the colour teach and the graphs (6),
# then the display work of one cycle, TRENDS on a day's and a week's recording,
# and varnik-monitor with 16 sensors (MONITOR_SECONDS of rate and CPU, then
# MONITOR_CYCLES cycles for its memory; defaults 60 and 100,000: about 12 min),
# then the plant bus: 16 sensors through one mosquitto and a replay (about 2 min),
# then SEND, GET and GO through ser2net on 127.0.0.1 (about 2 min).
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
BUILD_DIR=build-release BUILD_TYPE=Release bash scripts/build.sh -DVARNIK_TESTS=OFF -DVARNIK_BENCH=ON
bin=build-release/bin

# Prefixes every line of a bench's output with the figure number, and the goal.
rows() {
    local figure=$1 goal=$2
    while IFS= read -r line; do
        printf '%-2s %-82s %s\n' "$figure" "$line" "$goal"
    done
}

echo "VARNIK-Scope figures: Release build, offscreen, virtual sensor on a pseudo-terminal"
echo
"$bin/bench_link" 2>/dev/null
"$bin/bench_teach" 2>/dev/null | rows 6 "reported (no goal set)"
"$bin/bench_graph" 2>/dev/null | rows 6 "reported (no goal set)"
echo
echo "Display work of one polling cycle (part of figures 3 and 4):"
"$bin/bench_view" 2>/dev/null
echo
echo "TRENDS on a 24-hour recording at the line rate (864,000 rows) and a week of 7 daily files (6,048,000 rows), made by the bench:"
"$bin/bench_trends" 2>/dev/null
echo
"$bin/bench_monitor" "${MONITOR_SECONDS:-60}" "${MONITOR_CYCLES:-100000}"
echo
"$bin/bench_bus"
echo
echo "SEND, GET and GO through ser2net (rfc2217:// and tcp://) against the same on the terminal:"
"$bin/bench_net" 2>/dev/null
