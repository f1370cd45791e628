#!/usr/bin/env bash
# Builds the program and starts it. When COM1 is not mapped to a real port
# (no VARNIK_COM1 and no COM1= line in the ports file), the virtual sensor
# serves COM1 for as long as the program runs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=build bash scripts/build.sh

ports_file="${XDG_CONFIG_HOME:-$HOME/.config}/varnik-scope/ports.conf"
if [[ -n "${VARNIK_COM1:-}" ]] ||
    grep -qsE '^[[:space:]]*COM1[[:space:]]*=[[:space:]]*[^[:space:]]' "$ports_file"; then
    exec build/bin/varnik-scope "$@"
fi

if [[ -n "${XDG_RUNTIME_DIR:-}" && -d "${XDG_RUNTIME_DIR}" ]]; then
    runtime_dir="$XDG_RUNTIME_DIR/varnik-scope"
    mkdir -p "$runtime_dir"
else
    runtime_dir="$(mktemp -d)"
fi
state_dir="${XDG_STATE_HOME:-$HOME/.local/state}/varnik-scope"
mkdir -p "$state_dir"
link="$runtime_dir/varnik-com1"
rm -f "$link" # left over from a run that did not end cleanly

build/bin/varnik-sim --link "$link" --eeprom "$state_dir/sim-eeprom.dat" --line-rate >/dev/null &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [[ -e "$link" ]] && break
    kill -0 "$sim_pid" 2>/dev/null || { echo "varnik-sim did not start" >&2; exit 1; }
    sleep 0.1
done
VARNIK_COM1="$link" build/bin/varnik-scope "$@"
