#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program:
# it must find its panel file there and keep running until it is ended.
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
pid=
# Whatever ends the script ends the program it started.
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$prefix"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for f in bin/varnik-scope bin/varnik-ctl share/varnik-scope/VARNIKV10.uir share/varnik-scope/trends.uir \
         share/varnik-scope/compare.uir share/varnik-scope/headlogo.bmp \
         share/applications/io.varnik.VarnikScope.desktop \
         share/metainfo/io.varnik.VarnikScope.metainfo.xml \
         share/icons/hicolor/scalable/apps/io.varnik.VarnikScope.svg \
         share/icons/hicolor/48x48/apps/io.varnik.VarnikScope.png; do
    [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done

# The command-line program runs without a display.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/varnik-ctl" --version >/dev/null

# Started the way the desktop entry starts it, from elsewhere, with no port.
cd /
QT_QPA_PLATFORM=offscreen VARNIK_COM1=/nonexistent/port "$prefix/bin/varnik-scope" &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || echo "the installed program ended with $?"
    pid=
    exit 1
fi
echo "installed program runs"
