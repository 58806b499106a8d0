#!/usr/bin/env bash
# The npm package and the Python module against the native tool. Builds the C API's shared
# library, the tool and presetgen (the default preset) and the npm package (the wasm preset),
# and puts together presets: the examples, variants of them, the largest preset the format
# allows (whose copy for 0x5A cannot be written), the presets of the fuzz corpus, and copies cut
# short or with a byte after their end. Then
# - npm: installs the packed tarball offline into a scratch project outside the tree, runs node's
#   test runner there and compiles a use of the type declarations with tsc --noEmit (TypeScript
#   pinned as the package's dev dependency);
# - Python: installs the module with pip from the tree into a virtual environment and runs
#   python3 -m unittest there.
# Installs what is missing (setup.sh bindings).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh bindings

echo "== bindings: build"
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target presetconv_capi presetconv_tool presetgen \
    >/dev/null
cmake --preset wasm -Wno-dev >/dev/null
cmake --build --preset wasm -j "$(nproc)" --target presetconv_npm >/dev/null
native=$root/build/default
tool=$native/PresetConverter/presetconv/presetconv
library=$native/PresetConverter/capi/libpresetconv.so.1
tarball=$(ls "$root"/build/wasm/bindings/npm/presetconv-*.tgz)

work=$root/build/bindings-test
presets=$work/presets
rm -rf "$work"
mkdir -p "$presets"
cp examples/*.vx[abcd] "$presets/"
"$native/presetgen/presetgen" --examples examples "$presets" 40 >/dev/null
"$native/presetgen/presetgen" --examples examples --size largest "$presets/largest.vxb" >/dev/null
for preset in fuzz/corpus/convert/*; do
    cp "$preset" "$presets/fuzz-$(basename "$preset")"
done
for preset in "$presets"/000[0-4]?-*; do
    head -c 100 "$preset" >"${preset%.*}-cut.syx"
    head -c -1 "$preset" >"${preset%.*}-short.syx"
    { cat "$preset"; printf '\0'; } >"${preset%.*}-tail.syx"
done
echo "$(find "$presets" -type f | wc -l) presets, npm package $(basename "$tarball"): $(stat -c %s "$tarball") bytes"
export PRESETCONV_TOOL=$tool PRESETCONV_TEST_PRESETS=$presets PRESETCONV_EXAMPLE=$root/examples/stage-lead.vxb

echo "== bindings: npm"
if ! (cd bindings/npm && npm ls --depth=0 >/dev/null 2>&1); then
    (cd bindings/npm && npm ci --no-audit --no-fund >/dev/null)
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp bindings/npm/test/presetconv.test.mjs bindings/npm/test/types.ts bindings/npm/test/tsconfig.json \
    "$scratch/"
echo '{ "name": "presetconv-scratch", "private": true, "type": "module" }' >"$scratch/package.json"
(cd "$scratch" && npm install --offline --no-audit --no-fund "$tarball" >/dev/null)
node --test "$scratch/presetconv.test.mjs"
bindings/npm/node_modules/.bin/tsc -p "$scratch/tsconfig.json"
echo "tsc --noEmit: the declarations compile"

echo "== bindings: Python"
venv=$work/venv
python3 -m venv "$venv"
"$venv/bin/pip" install -q --no-index --find-links /usr/share/python-wheels wheel
"$venv/bin/pip" install -q --no-build-isolation --no-index bindings/python
(cd "$work" && PRESETCONV_LIBRARY=$library "$venv/bin/python" -m unittest discover \
    -s "$root/bindings/python/tests")
