#!/usr/bin/env bash
# The browser page's tests. Builds the wasm preset (the library compiled to WebAssembly, and the
# page) and, with the default preset, the native presetconv and presetgen
# (scripts/build-web.sh). Converts the examples and generated presets with the WebAssembly build
# in node and compares every output with the native tool's, and the plans of a few folders
# (web/test/same-plan.mjs); then drives the system's chromium, headless, with playwright-core
# against the served page and the self-contained file (see
# web/test/browser-test.mjs). Installs emscripten, chromium and the npm packages (pinned by
# web/test/package-lock.json) when missing; no browser is downloaded.
# PRESETCONV_WEB_SCREENSHOT names the screenshot the test takes (build/web-test/web-page.png;
# docs/web-page.png renews the picture in docs/web.md), PRESETCONV_PICTURE_SCREENSHOT that of a
# conversion's picture (docs/explain-studio-hall.png renews the one in docs/manual.md and
# docs/web.md).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
native=$root/build/default
work=$root/build/web-test
screenshot=$(realpath -m "${PRESETCONV_WEB_SCREENSHOT:-$work/web-page.png}")
picture=$(realpath -m "${PRESETCONV_PICTURE_SCREENSHOT:-$work/explain-studio-hall.png}")

scripts/build-web.sh
tool=$native/PresetConverter/presetconv/presetconv
cd web/test

# The examples and 60 variants of them, which convert to every other product.
rm -rf "$work"
mkdir -p "$work/presets"
cp "$root"/examples/*.vx[abcd] "$work/presets/"
"$native/presetgen/presetgen" --examples "$root/examples" "$work/presets" 60
# Two large ones: the page's links carry more than 4 KiB inline, and more than 64 KiB by a blob.
for bytes in 5000 70000; do
    "$native/presetgen/presetgen" --examples "$root/examples" --bytes $bytes "$work/presets/large-$bytes.vxb"
done
"$tool" convert --to all -j 1 -o "$work/native" "$work/presets" >/dev/null
"$tool" explain --to all --svg "$work/pictures" "$work/presets" >/dev/null
# And one that two products refuse.
mkdir -p "$work/refusing"
"$native/presetgen/presetgen" --examples "$root/examples" --refusing "$work/refusing/Hold.vxb"

"$native/presetgen/presetgen" --examples "$root/examples" --size largest "$work/largest.vxb" >/dev/null

page=$root/build/wasm/web/page
node convert-in-node.mjs "$page" "$work/native" "$work/pictures" "$work"/presets/*
# The page's plan of a folder is the tool's: sounds in several products, stems in two folders, a
# copy that cannot be written.
node same-plan.mjs "$tool" "$page" "$root/examples" "$work/largest.vxb" "$work/same-plan"
node browser-test.mjs --presetconv "$tool" --site "$root/build/wasm/web/page" \
    --single "$root/build/wasm/web/presetconv.html" \
    --npm "$(ls "$root"/build/wasm/bindings/npm/presetconv-*.tgz)" --presets "$work/presets" \
    --refusing "$work/refusing/Hold.vxb" --largest "$work/largest.vxb" --work "$work/browser" \
    --screenshot "$screenshot" --picture "$picture"
