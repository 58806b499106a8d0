#!/usr/bin/env bash
# Builds what the browser page's tests and figures need: the wasm preset (the library compiled
# to WebAssembly, the page and the npm package it runs on), the native presetconv and presetgen with the default preset (in
# build/default, beside the tests), and the npm packages of web/test (pinned by its
# package-lock.json; no browser is downloaded). Installs what is missing (setup.sh web).
# Usage: scripts/build-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh web
echo "== wasm"
cmake --preset wasm -Wno-dev >/dev/null
cmake --build --preset wasm -j "$(nproc)" --target all presetconv_npm
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target presetconv_tool presetgen
cd web/test
if ! npm ls --depth=0 >/dev/null 2>&1; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
