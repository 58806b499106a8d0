#!/usr/bin/env bash
# Figures of the browser page: the size of the WebAssembly and its JavaScript, of the page's own
# files and of the self-contained file, raw and gzipped (gzip -9); the time from the page's start
# to the converter being ready and to the first conversion done, served and from the disk; and
# COUNT presets (variants of the examples) converted to the three other products in the page
# against `presetconv convert -j 1` on the same files, one after the other in each run, with
# the browser's own reading of the files alone; and LIBRARY presets given at once: the time to
# the first progress and to all converted, the main thread's longest task and the growth of the
# page processes' memory. Not a test: it fails only when it cannot run.
# Usage: scripts/bench-web.sh [COUNT [LIBRARY]]   (1000 and 10000 by default; BENCH_RUNS runs
# per figure, 3)
# The native presetconv and presetgen are the default preset's (scripts/build-web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
count=${1:-1000}
library=${2:-10000}
native=$root/build/default
work=$root/build/web-bench
outputs=/dev/shm/presetconv-web-bench-$$
trap 'rm -rf "$outputs"' EXIT

scripts/build-web.sh >/dev/null

web=build/wasm/web
# LABEL FILE...: the files' size together, raw and gzipped.
size() {
    local label=$1 raw=0 packed=0 file
    shift
    for file in "$@"; do
        raw=$((raw + $(stat -c %s "$file")))
        packed=$((packed + $(gzip -9c "$file" | wc -c)))
    done
    printf '%-44s %9d bytes, %8d gzipped\n' "$label" "$raw" "$packed"
}
page=$web/page
size "presetconv.wasm" "$page/presetconv.wasm"
size "its glue, presetconv-wasm.js" "$page/presetconv-wasm.js"
size "the npm package's module, presetconv.js" "$page/presetconv.js"
size "the three together" "$page/presetconv.wasm" "$page/presetconv-wasm.js" "$page/presetconv.js"
size "the page's own (html, css, scripts, manifest, icon)" "$page/index.html" "$page/style.css" \
    "$page/app.js" "$page/worker.js" "$page/library.js" "$page/zip.js" "$page/sw.js" \
    "$page/manifest.webmanifest" "$page/icon.svg"
size "the zip reader, loaded when a zip comes" "$page/unzip.js"
size "the WebAssembly and the scripts loaded first" "$page/presetconv.wasm" "$page/presetconv-wasm.js" \
    "$page/presetconv.js" "$page/app.js" "$page/worker.js" "$page/library.js" "$page/zip.js" "$page/sw.js"
size "all the served page loads first" $(ls "$page"/* | grep -v /unzip.js)
size "the self-contained presetconv.html" "$web/presetconv.html"

rm -rf "$work"
mkdir -p "$work/presets"
"$native/presetgen/presetgen" --examples examples "$work/presets" "$count"
mkdir -p "$work/library"
"$native/presetgen/presetgen" --examples examples "$work/library" "$library"
cd web/test
node bench-page.mjs --presetconv "$native/PresetConverter/presetconv/presetconv" \
    --site "$root/$web/page" --single "$root/$web/presetconv.html" \
    --example "$root/examples/studio-hall.vxa" --presets "$work/presets" \
    --library "$work/library" --work "$outputs" \
    --runs "${BENCH_RUNS:-3}"
