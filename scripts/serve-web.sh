#!/usr/bin/env bash
# Builds the browser page (the wasm preset: the library compiled to WebAssembly with Debian's
# emscripten) and serves it on 127.0.0.1 for a local try. The same page as one self-contained
# file, which works opened from the disk, is build/wasm/web/presetconv.html.
# Usage: scripts/serve-web.sh [PORT]   (8080 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}

scripts/setup.sh page
cmake --preset wasm -Wno-dev >/dev/null
cmake --build --preset wasm -j "$(nproc)"
echo "Serving the page on http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 -m http.server --bind 127.0.0.1 --directory build/wasm/web/page "$port"
