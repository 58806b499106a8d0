#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each of them for SECONDS seconds, all five at once, from seed corpora made of the
# example presets and the test fixtures' generated presets, and from the minimised corpus that
# longer runs left in fuzz/corpus. The corpora grow in build/fuzz/corpus from run to run; a
# crashing input is kept in build/fuzz/artifacts and fails the script.
# Usage: scripts/fuzz.sh [SECONDS]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
scripts/setup.sh fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

build=build/fuzz
seeds=$build/corpus/seeds
rm -rf "$seeds"
"$build/fuzz/fuzz_seeds" "$seeds"
mkdir -p "$build/artifacts" "$build/logs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
targets=(message preset convert api record)
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    # A folder's record of the tool's outputs grows from the record kept in fuzz/corpus alone.
    case $target in
    message) seed=("$seeds/message") ;;
    record) seed=() ;;
    *) seed=("$seeds/preset") ;;
    esac
    kept=()
    [ -d "fuzz/corpus/$target" ] && kept=("fuzz/corpus/$target")
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -max_len=8192 \
        -dict=fuzz/presets.dict -artifact_prefix="$build/artifacts/$target-" \
        -print_final_stats=1 "$corpus" "${seed[@]}" "${kept[@]}" </dev/null >"$build/logs/$target.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!pids[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        result=clean
    else
        result=FAILED
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log")
    last=$(grep -E '^#[0-9]+' "$build/logs/$target.log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
    echo "fuzz_$target: $result after ${runs:-?} runs, ${last:-no coverage line}"
    if [ "$result" = FAILED ]; then
        tail -40 "$build/logs/$target.log"
    fi
done
exit $status
