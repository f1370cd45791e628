#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitizer build (clang, AddressSanitizer
# and UndefinedBehaviorSanitizer; build-asan, or $BUILD_DIR) and runs each for
# FUZZ_SECONDS (default 60) from its seed corpus in tests/fuzz/corpus. Fails
# when a target finds a crash; the input that caused it is kept in
# <build>/fuzz-artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
seconds=${FUZZ_SECONDS:-60}
targets=(fuzz_parafile fuzz_reply fuzz_recordings)
build_dir=${BUILD_DIR:-build-asan}

SANITIZE=1 BUILD_DIR=$build_dir TARGETS="${targets[*]}" bash scripts/build.sh

for target in "${targets[@]}"; do
    found=$(mktemp -d) # new inputs; the committed seeds stay as they are
    artifacts=$build_dir/fuzz-artifacts/$target/
    mkdir -p "$artifacts"
    echo "== $target: $seconds s"
    log=$build_dir/fuzz-artifacts/$target.log
    status=0
    "$build_dir/bin/$target" -max_total_time="$seconds" -artifact_prefix="$artifacts" \
        -max_len=4096 "$found" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    grep -E '^(Done|==[0-9]+==ERROR|SUMMARY)' "$log" || true
    rm -rf "$found"
    if [[ $status -ne 0 ]]; then
        echo "$target failed (status $status); see $log, the input is in $artifacts" >&2
        exit 1
    fi
done
