#!/usr/bin/env bash
# Soak of varnik-monitor on a Release build: SOAK_MINUTES (default 60) of a
# virtual sensor at the line's rate, unplugged every SOAK_UNPLUG_EVERY
# seconds (default 60) for SOAK_REPLUG_AFTER seconds (default 3). A faster
# clock keeps the number of losses: SOAK_MINUTES=10 SOAK_UNPLUG_EVERY=10.
# Prints a line a minute and the summary; fails when a loss was not found
# again, a row is no real reading, or the resident memory grew.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build-release BUILD_TYPE=Release bash scripts/build.sh -DVARNIK_TESTS=OFF -DVARNIK_BENCH=ON >/dev/null
build-release/bin/soak_monitor "${SOAK_MINUTES:-60}" "${SOAK_UNPLUG_EVERY:-60}" "${SOAK_REPLUG_AFTER:-3}"
