#!/usr/bin/env bash
# Builds what the browser page's tests and figures need: the wasm preset (the library compiled
# to WebAssembly, and the page), the native presetconv and the preset generator in NATIVE_DIR,
# and the npm packages of web/test (pinned by its package-lock.json; no browser is downloaded).
# Installs emscripten, chromium and npm when missing.
# Usage: scripts/build-web.sh NATIVE_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
native=$1

# npm comes with some builds of node; Debian's own is a package of its own.
packages=(emscripten chromium)
command -v npm >/dev/null || packages+=(npm)
scripts/setup.sh "${packages[@]}"
echo "== wasm"
cmake --preset wasm -Wno-dev >/dev/null
cmake --build --preset wasm -j "$(nproc)"
cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPRESETCONV_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$native" -j "$(nproc)" --target presetconv_tool bench_generate
cd web/test
if ! npm ls --depth=0 >/dev/null 2>&1; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
