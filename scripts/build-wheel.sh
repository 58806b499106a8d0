#!/usr/bin/env bash
# Builds the Python module's source archive and its platform wheel into build/wheel/, offline,
# with Debian's python3-build: the wheel carries the C API's library beside the module (the one
# LIBRARY names, else the default preset's, which this builds), and both carry the licence.
# Usage: scripts/build-wheel.sh [LIBRARY]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh bindings
if [ $# -eq 0 ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default -j "${JOBS:-$(nproc)}" --target presetconv_capi >/dev/null
fi
library=$(realpath "${1:-build/default/PresetConverter/capi/libpresetconv.so.1}")
out=$root/build/wheel
tree=$out/tree
rm -rf "$out"
mkdir -p "$tree"
cp -r bindings/python/pyproject.toml bindings/python/setup.py bindings/python/README.md \
    bindings/python/presetconv LICENSE "$tree/"
# Debian's interpreter, whose python3-build builds without the network.
python=/usr/bin/python3
"$python" -m build --no-isolation --sdist --outdir "$out" "$tree" >/dev/null
# What runs, not what debugs it.
strip --strip-unneeded -o "$tree/presetconv/libpresetconv.so.1" "$library"
"$python" -m build --no-isolation --wheel --outdir "$out" "$tree" >/dev/null
ls "$out"/*.tar.gz "$out"/*.whl
