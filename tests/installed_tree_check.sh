#!/usr/bin/env bash
# Checks an installed tree under PREFIX: it holds every file, varnik-ctl and
# varnik-monitor run without a display (the monitor takes the example
# configuration), the completion loads, and varnik-scope, started from
# elsewhere as the desktop entry starts it, finds its panel files (the main
# panel and the trends window's, opened with a recording) and keeps running.
# Its README is for installed use, naming files where they lie once installed
# under INSTALLED_PREFIX (default PREFIX).
# Usage: installed_tree_check.sh PREFIX SOURCE_DIR [INSTALLED_PREFIX]
set -euo pipefail
prefix=$1
src=$2
installed=${3:-$1}
work=$(mktemp -d)
pid=
# Whatever ends the script ends the program it started.
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Where an installed file lies: under /usr the service's files lie beside it.
place() {
    case $1 in
    etc/* | lib/systemd/*) [[ $installed == /usr ]] && { echo "$prefix/../$1"; return; } ;;
    esac
    echo "$prefix/$1"
}

status=0
while read -r f; do
    [ -e "$(place "$f")" ] || { echo "not installed: $f"; status=1; }
done < <(bash "$src/tests/installed_files.sh" "$src")
[ $status -eq 0 ] || exit 1

bash "$src/tests/installed_readme_check.sh" "$prefix/share/doc/varnik-scope/README.md" \
    "$installed/share/doc/varnik-scope"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/varnik-ctl" --version >/dev/null
# The example configuration is one the monitor takes (--help ends it once
# the files before it were read).
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/varnik-monitor" \
    --config "$(place etc/varnik-monitor/example.conf)" --help >/dev/null
bash -c 'source "$1" && complete -p varnik-ctl >/dev/null' _ \
    "$prefix/share/bash-completion/completions/varnik-ctl"

printf '%s\n' time,R,G,B,X,Y,INT,CNo 2024-03-05T14:07:09.125,1200,2100,600,1327,2322,1300,3 \
    >"$work/rec.csv"
cd /
QT_QPA_PLATFORM=offscreen VARNIK_COM1=/nonexistent/port XDG_CONFIG_HOME="$work" \
    "$prefix/bin/varnik-scope" --trends "$work/rec.csv" 2>"$work/stderr" &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || echo "the installed program ended with $?"
    pid=
    cat "$work/stderr"
    exit 1
fi
if grep -i "panel file" "$work/stderr"; then exit 1; fi
echo "installed tree complete; varnik-ctl and varnik-monitor run, varnik-scope finds its panel files"
