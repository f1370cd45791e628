#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR); extra arguments go to cmake.
# SANITIZE=1 makes the sanitizer build instead: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests and the fuzz targets in one build
# (Debug unless BUILD_TYPE says otherwise), which also compiles every header
# on its own (the normal build is a unity build, whose batches would hide a
# header's missing include). TARGETS limits what is built.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build_dir=${BUILD_DIR:-build}
options=()
build_type=${BUILD_TYPE:-RelWithDebInfo}
if [[ ${SANITIZE:-0} == 1 ]]; then
    options=(-DCMAKE_CXX_COMPILER=clang++ -DVARNIK_FUZZ=ON -DVARNIK_HEADER_CHECK=ON)
    build_type=${BUILD_TYPE:-Debug}
fi
if command -v ccache >/dev/null; then
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # Lets ccache cache the files compiled with a precompiled header.
    export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${options[@]}" "$@" >/dev/null
# shellcheck disable=SC2086 # TARGETS is a list of names
cmake --build "$build_dir" -j"$(nproc)" ${TARGETS:+--target $TARGETS}
