#!/usr/bin/env bash
# Figures of the browser page: the size of the WebAssembly, its glue and the npm package's module,
# of the page's own files and of the self-contained file, raw and gzipped (gzip -9); the time from
# the page's start to the converter being ready and to the first conversion done, served and from
# the disk; and for each COUNT, a library of COUNT presets (variants of the examples, in folders of
# a hundred) dropped on the page against `presetconv convert --to all` with -j 1 and with its
# default threads on the same folder, in one table (web/test/bench-page.mjs says what each figure
# is). Not a test: it fails only when it cannot run.
# Usage: scripts/bench-web.sh [COUNT...]   (1000 and 10000 by default; BENCH_RUNS runs per
# figure, 3)
# The native presetconv and presetgen are the default preset's (scripts/build-web.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
[ $# -gt 0 ] || set -- 1000 10000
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
    "$page/app.js" "$page/groups.js" "$page/worker.js" "$page/library.js" "$page/zip.js" \
    "$page/sw.js" "$page/manifest.webmanifest" "$page/icon.svg"
size "the zip reader, loaded when a zip comes" "$page/unzip.js"
size "the WebAssembly and the scripts loaded first" "$page/presetconv.wasm" "$page/presetconv-wasm.js" \
    "$page/presetconv.js" "$page/app.js" "$page/groups.js" "$page/worker.js" "$page/library.js" \
    "$page/zip.js" "$page/sw.js"
size "all the served page loads first" $(ls "$page"/* | grep -v /unzip.js)
size "the self-contained presetconv.html" "$web/presetconv.html"

rm -rf "$work"
libraries=()
for count in "$@"; do
    mkdir -p "$work/presets-$count"
    "$native/presetgen/presetgen" --examples examples "$work/presets-$count" "$count" >/dev/null
    libraries+=("$work/presets-$count")
done
cd web/test
node bench-page.mjs --presetconv "$native/PresetConverter/presetconv/presetconv" \
    --site "$root/$web/page" --single "$root/$web/presetconv.html" \
    --example "$root/examples/studio-hall.vxa" --work "$outputs" \
    --libraries "$(IFS=,; echo "${libraries[*]}")" --runs "${BENCH_RUNS:-3}"
