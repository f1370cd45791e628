#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz and runs each for FUZZ_SECONDS
# (default 60) from its seed corpus in tests/fuzz/corpus. Fails when a target
# finds a crash; the input that caused it is kept in build-fuzz/fuzz-artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
seconds=${FUZZ_SECONDS:-60}
targets=(fuzz_parafile fuzz_reply)

bash scripts/setup.sh
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVARNIK_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz --target "${targets[@]}"

for target in "${targets[@]}"; do
    found=$(mktemp -d) # new inputs; the committed seeds stay as they are
    artifacts=build-fuzz/fuzz-artifacts/$target/
    mkdir -p "$artifacts"
    echo "== $target: $seconds s"
    log=build-fuzz/fuzz-artifacts/$target.log
    status=0
    build-fuzz/bin/$target -max_total_time="$seconds" -artifact_prefix="$artifacts" \
        -max_len=4096 "$found" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    grep -E '^(Done|==[0-9]+==ERROR|SUMMARY)' "$log" || true
    rm -rf "$found"
    if [[ $status -ne 0 ]]; then
        echo "$target failed (status $status); see $log, the input is in $artifacts" >&2
        exit 1
    fi
done
