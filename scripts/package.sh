#!/usr/bin/env bash
# Builds the Debian package varnik-scope_<version>-<release>_<arch>.deb with
# CPack from the build in build/ (or $BUILD_DIR), which it builds first; extra
# arguments go to cmake. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
BUILD_DIR=$build_dir bash scripts/build.sh "$@" >&2
out=$build_dir/package
rm -rf "$out"
cpack --config "$build_dir/CPackConfig.cmake" -B "$out" >"$build_dir/cpack.log" ||
    { cat "$build_dir/cpack.log" >&2; exit 1; }
ls "$PWD/$out"/varnik-scope_*.deb
