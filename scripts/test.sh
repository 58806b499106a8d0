#!/usr/bin/env bash
# Builds every test with the default (optimised) and the asan (AddressSanitizer and
# UndefinedBehaviorSanitizer) presets and runs them all, then the browser page's tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test

for preset in default asan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$(nproc)"
    ctest --preset "$preset" -j "$(nproc)"
done

scripts/test-web.sh
