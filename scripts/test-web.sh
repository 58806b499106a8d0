#!/usr/bin/env bash
# The browser page's tests. Builds the wasm preset (the library compiled to WebAssembly, and the
# page) and, in build/bench as the perf scripts configure it, the native presetconv and the
# preset generator. Converts the examples and generated presets with the WebAssembly build in
# node and compares every output with the native tool's; then drives the system's chromium,
# headless, with playwright-core against the served page and the self-contained file (see
# web/test/browser-test.mjs). Installs emscripten, chromium and the npm packages (pinned by
# web/test/package-lock.json) when missing; no browser is downloaded.
# PRESETCONV_WEB_SCREENSHOT names the screenshot the test takes (build/web-test/web-page.png;
# docs/web-page.png renews the README's).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
native=$(realpath -m "${PRESETCONV_BUILD_DIR:-build/bench}")
work=$root/build/web-test
screenshot=$(realpath -m "${PRESETCONV_WEB_SCREENSHOT:-$work/web-page.png}")

# npm comes with some builds of node; Debian's own is a package of its own.
packages=(emscripten chromium)
command -v npm >/dev/null || packages+=(npm)
scripts/setup.sh "${packages[@]}"
echo "== wasm"
cmake --preset wasm -Wno-dev >/dev/null
cmake --build --preset wasm -j "$(nproc)"
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRESETCONV_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$native" -j "$(nproc)" --target presetconv_tool bench_generate
tool=$native/PresetConverter/presetconv/presetconv

cd web/test
if ! npm ls --depth=0 >/dev/null 2>&1; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
fi

# The examples and 60 variants of them, which convert to every other product.
rm -rf "$work"
mkdir -p "$work/presets"
cp "$root"/examples/*.vx[abcd] "$work/presets/"
"$native/bench/bench_generate" --examples "$root/examples" "$work/presets" 60
"$tool" convert --to all -j 1 -o "$work/native" "$work/presets" >/dev/null

node convert-in-node.mjs "$root/build/wasm/web" "$work/native" "$work"/presets/*
node browser-test.mjs --presetconv "$tool" --site "$root/build/wasm/web/page" \
    --single "$root/build/wasm/web/presetconv.html" --presets "$work/presets" \
    --work "$work/browser" --screenshot "$screenshot"
