#!/usr/bin/env bash
# Soak: SOAK_MINUTES (default 30) of unpaced polling against the virtual
# sensor with a fault every SOAK_FAULT_EVERY (default 300) cycles, on a
# Release build. Prints a line a minute and the summary; fails when a fault
# went unreported or the resident memory grew.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
BUILD_DIR=build-release BUILD_TYPE=Release bash scripts/build.sh -DVARNIK_TESTS=OFF -DVARNIK_BENCH=ON >/dev/null
build-release/bin/soak "${SOAK_MINUTES:-30}" "${SOAK_FAULT_EVERY:-300}" 2> >(grep -v -e 'does not support raise' -e XDG_RUNTIME_DIR >&2)
