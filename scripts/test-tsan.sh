#!/usr/bin/env bash
# Runs what must hold when many threads convert at once under ThreadSanitizer (the tsan preset,
# which builds only what this needs): ConvertPreset from eight threads on files of their own and
# the C API from eight threads on presets of their own, then presetconv convert -j on a few thousand generated presets, some of them cut short, whose
# outputs must equal those of the same batch converted one file at a time. Any report of the
# sanitizer stops the run.
# Usage: scripts/test-tsan.sh [COUNT]   (COUNT presets for the batch, 3000 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
count=${1:-3000}
jobs=${JOBS:-$(nproc)}
export TSAN_OPTIONS=halt_on_error=1

echo "== tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan

echo "== tsan: presetconv convert -j on $count presets"
build=build/tsan
work=$build/batch
rm -rf "$work"
mkdir -p "$work/presets"
"$build/presetgen/presetgen" "$work/presets" "$count"
# Every hundredth preset cut short, so that failures run beside the conversions.
damaged=0
shopt -s nullglob
for preset in "$work"/presets/*00-*; do
    head -c 100 "$preset" >"$preset.cut" && mv "$preset.cut" "$preset"
    damaged=$((damaged + 1))
done

tool=$build/PresetConverter/presetconv/presetconv
status=0
"$tool" convert -j 8 -q --to all -o "$work/parallel" "$work/presets" >"$work/parallel.txt" 2>&1 ||
    status=$?
[ "$status" -eq 1 ] || { cat "$work/parallel.txt"; echo "-j 8 ended with $status, not 1"; exit 1; }
status=0
"$tool" convert -j 1 -q --to all -o "$work/serial" "$work/presets" >"$work/serial.txt" 2>&1 ||
    status=$?
[ "$status" -eq 1 ] || { cat "$work/serial.txt"; echo "-j 1 ended with $status, not 1"; exit 1; }

# The record of the outputs in each folder is no output, and its files' stamps differ by run.
record=.presetconv-record
written=$(find "$work/parallel" -type f ! -name "$record" | wc -l)
expected=$((3 * (count - damaged)))
[ "$written" -eq "$expected" ] || { echo "-j 8 wrote $written outputs, not $expected"; exit 1; }
diff -r -x "$record" "$work/serial" "$work/parallel" >/dev/null ||
    { echo "the outputs of -j 8 differ from those of -j 1"; exit 1; }
tail -n 1 "$work/parallel.txt"
echo "tsan: -j 8 wrote the $written outputs of -j 1, $damaged damaged presets failed, no race"
