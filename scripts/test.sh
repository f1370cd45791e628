#!/usr/bin/env bash
# Builds and runs every test: once in the normal build, which then also makes
# the Debian package and checks it; once in the sanitizer build (clang,
# AddressSanitizer and UndefinedBehaviorSanitizer), which also links the fuzz
# targets and runs each for FUZZ_SECONDS (default 10).
#
# The normal tests mostly wait for the virtual sensor, the broker and timers,
# so the sanitizer build compiles meanwhile, at a lower priority than the
# tests. Every stage whose inputs were built runs even when another failed;
# the run fails when any stage did, and ends with the time of each.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
export QT_QPA_PLATFORM=offscreen
# The tests mostly wait for the virtual sensor and for timers: three at a time
# a core keep the cores busy.
jobs=$(($(nproc) * 3))

stages=() # "name seconds outcome", in the order the stages ended
failed=0
note() { # NAME START STATUS
    local outcome=ok
    [[ $3 -ne 0 ]] && outcome="FAILED ($3)" && failed=1
    stages+=("$(printf '%-28s %5d s  %s' "$1" $((SECONDS - $2)) "$outcome")")
}
stage() { # NAME COMMAND...: runs a stage in the foreground; its status
    local name=$1 start=$SECONDS status=0
    shift
    echo "== $name ($SECONDS s)"
    "$@" || status=$?
    note "$name" "$start" "$status"
    return "$status"
}
# shellcheck disable=SC2317 # called through stage
package() {
    local deb
    deb=$(BUILD_DIR=build bash scripts/package.sh) && bash tests/package_test.sh "$deb" "$PWD"
}
sanitizer_build() {
    SANITIZE=1 BUILD_DIR=build-asan nice -n 10 bash scripts/build.sh -DVARNIK_TESTS=ON
}

stage setup bash scripts/setup.sh || { printf '%s\n' "${stages[@]}"; exit 1; }
normal=0
stage "normal build" env BUILD_DIR=build bash scripts/build.sh -DVARNIK_TESTS=ON || normal=1

# The sanitizer build in the background, its output kept for when it ends.
mkdir -p build-asan
asan_log=build-asan/build.log
asan_start=$SECONDS
echo "== sanitizer build, in the background ($SECONDS s; output in $asan_log)"
sanitizer_build >"$asan_log" 2>&1 &
asan_pid=$!

if [[ $normal == 0 ]]; then
    stage tests ctest --test-dir build --output-on-failure -j$jobs
    stage package package
fi

asan=0
wait "$asan_pid" || asan=$?
echo "== sanitizer build ended ($SECONDS s)"
if [[ $asan -ne 0 ]]; then cat "$asan_log"; else tail -n 3 "$asan_log"; fi
note "sanitizer build (overlapped)" "$asan_start" "$asan"

if [[ $asan == 0 ]]; then
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
    stage "tests under the sanitizers" ctest --test-dir build-asan --output-on-failure -j$jobs
    stage fuzzing env FUZZ_SECONDS="${FUZZ_SECONDS:-10}" BUILD_DIR=build-asan bash scripts/fuzz.sh
fi

echo "== stages"
printf '%s\n' "${stages[@]}"
printf '%-28s %5d s  %s\n' total "$SECONDS" "$([[ $failed == 0 ]] && echo ok || echo FAILED)"
exit "$failed"
