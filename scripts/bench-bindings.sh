#!/usr/bin/env bash
# Conversions per second of one preset (the typical one, of 0x57) to one product (0x56), in
# memory: through the C API (BM_ApiConvert of conversion_benchmark, beside BM_BytesThroughFiles:
# the same bytes written to a file, converted by ConvertPreset and read back), through the npm
# package in node and through the Python module; against the native tool run once per preset.
# Then the npm tarball's size. Builds what it needs with the bench and wasm presets.
# Usage: scripts/bench-bindings.sh [COUNT]   (COUNT conversions for node and Python, 20000 by
# default; a tenth as many runs of the tool)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
count=${1:-20000}
scripts/setup.sh bench bindings

bench=build/bench
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" --target conversion_benchmark presetgen presetconv_tool \
    presetconv_capi >/dev/null
cmake --preset wasm -Wno-dev >/dev/null
cmake --build --preset wasm -j "$(nproc)" --target presetconv_npm >/dev/null
tarball=$(ls "$root"/build/wasm/bindings/npm/presetconv-*.tgz)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
preset=$work/typical.vxb
"$bench/presetgen/presetgen" --examples examples --size typical "$preset" >/dev/null

echo "== C API (conversion_benchmark, the median of five, files in /dev/shm where there is one)"
"$bench/bench/conversion_benchmark" --benchmark_filter='BM_(ApiConvert|BytesThroughFiles)/1$' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    grep '_median' | sed -E 's/ +bytes_per_second=[^ ]+//'

echo "== npm package in node"
echo '{ "name": "presetconv-bench", "private": true, "type": "module" }' >"$work/package.json"
(cd "$work" && npm install --offline --no-audit --no-fund "$tarball" >/dev/null)
cat >"$work/bench.mjs" <<'JS'
import { readFileSync } from 'node:fs';
import { convert } from 'presetconv';
const [path, count] = [process.argv[2], Number(process.argv[3])];
const bytes = readFileSync(path);
await convert(bytes, 0x56); // loads the WebAssembly
const start = process.hrtime.bigint();
for (let i = 0; i < count; ++i) {
    await convert(bytes, 0x56);
}
const seconds = Number(process.hrtime.bigint() - start) / 1e9;
console.log(`${Math.round(count / seconds)} conversions per second`);
JS
node "$work/bench.mjs" "$preset" "$count"

echo "== Python module"
python3 -m venv "$work/venv"
"$work/venv/bin/pip" install -q --no-index --find-links /usr/share/python-wheels wheel
"$work/venv/bin/pip" install -q --no-build-isolation --no-index bindings/python
(cd "$work" && PRESETCONV_LIBRARY=$root/$bench/PresetConverter/capi/libpresetconv.so.1 \
    "$work/venv/bin/python" - "$preset" "$count" <<'PY'
import sys, time
import presetconv
data, count = open(sys.argv[1], "rb").read(), int(sys.argv[2])
start = time.perf_counter()
for _ in range(count):
    presetconv.convert(data, 0x56)
print("%d conversions per second" % round(count / (time.perf_counter() - start)))
PY
)

echo "== the native tool, once per preset"
tool=$bench/PresetConverter/presetconv/presetconv
runs=$((count / 10))
start=$(date +%s%N)
for ((i = 0; i < runs; ++i)); do
    "$tool" "$preset" "$work/copy.vxa" >/dev/null
done
echo "$((runs * 1000000000 / ($(date +%s%N) - start))) conversions per second"

echo "== npm tarball: $(basename "$tarball"), $(stat -c %s "$tarball") bytes"
