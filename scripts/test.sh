#!/usr/bin/env bash
# Builds and runs every test: once in the normal build, which then also makes
# the Debian package and checks it; once in the sanitizer build (clang,
# AddressSanitizer and UndefinedBehaviorSanitizer), which also links the fuzz
# targets and runs each for FUZZ_SECONDS (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
step() { echo "== $1 ($SECONDS s)"; }
# The tests mostly wait for the virtual sensor and for timers: three at a time
# a core keep the cores busy.
jobs=$(($(nproc) * 3))

step "normal build"
BUILD_DIR=build bash scripts/build.sh -DVARNIK_TESTS=ON
step "tests"
ctest --test-dir build --output-on-failure -j$jobs
step "package"
bash tests/package_test.sh "$(BUILD_DIR=build bash scripts/package.sh)" "$PWD"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
step "sanitizer build"
SANITIZE=1 BUILD_DIR=build-asan bash scripts/build.sh -DVARNIK_TESTS=ON
step "tests under the sanitizers"
ctest --test-dir build-asan --output-on-failure -j$jobs
step "fuzzing"
FUZZ_SECONDS=${FUZZ_SECONDS:-10} BUILD_DIR=build-asan bash scripts/fuzz.sh
step "done"
