#!/usr/bin/env bash
# Builds and runs every test: once as a normal build, which then also makes
# the Debian package and checks it, once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen

BUILD_DIR=build bash scripts/build.sh
ctest --test-dir build --output-on-failure -j2
bash tests/package_test.sh "$(BUILD_DIR=build bash scripts/package.sh)" "$PWD"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
BUILD_DIR=build-asan BUILD_TYPE=Debug bash scripts/build.sh -DVARNIK_SANITIZE=ON
ctest --test-dir build-asan --output-on-failure -j2
FUZZ_SECONDS=10 bash scripts/fuzz.sh
