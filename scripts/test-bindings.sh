#!/usr/bin/env bash
# The npm package and the Python module against the native tool. Builds the C API's shared
# library, the tool and presetgen (the default preset) and the npm package (the wasm preset),
# and puts together presets: the examples, variants of them, the largest preset the format
# allows (whose copy for 0x5A cannot be written), the presets of the fuzz corpus, and copies cut
# short or with a byte after their end. Then
# - npm: installs the packed tarball offline into a scratch project outside the tree, runs node's
#   test runner there and compiles a use of the type declarations with tsc --noEmit (TypeScript
#   pinned as the package's dev dependency);
# - Python: builds the source archive and the platform wheel (scripts/build-wheel.sh), installs the
#   wheel into a virtual environment with no other library and runs python3 -m unittest there;
#   installs the source archive, which carries no library, into another, where the import works
#   and the first call says what to install.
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
cp bindings/npm/test/presetconv.test.mjs bindings/npm/test/init.test.mjs bindings/npm/test/types.ts \
    bindings/npm/test/tsconfig.json "$scratch/"
echo '{ "name": "presetconv-scratch", "private": true, "type": "module" }' >"$scratch/package.json"
(cd "$scratch" && npm install --offline --no-audit --no-fund "$tarball" >/dev/null)
node --test "$scratch/presetconv.test.mjs"
PRESETCONV_WASM=$scratch/node_modules/presetconv/presetconv.wasm node --test "$scratch/init.test.mjs"
bindings/npm/node_modules/.bin/tsc -p "$scratch/tsconfig.json"
echo "tsc --noEmit: the declarations compile"

echo "== bindings: Python"
# The platform wheel, carrying the library, into a virtual environment that has no other: the
# library beside the module is the one loaded.
scripts/build-wheel.sh "$library" >/dev/null
wheel=$(ls "$root"/build/wheel/presetconv-*.whl)
sdist=$(ls "$root"/build/wheel/presetconv-*.tar.gz)
python3 -c 'import sys, zipfile
sys.exit(not any(n.endswith("dist-info/LICENSE") for n in zipfile.ZipFile(sys.argv[1]).namelist()))' \
    "$wheel" || { echo "the wheel has no LICENSE"; exit 1; }
tar -tzf "$sdist" | grep '/LICENSE$' >/dev/null || { echo "the source archive has no LICENSE"; exit 1; }
venv=$work/venv
python3 -m venv "$venv"
"$venv/bin/pip" install -q --no-index "$wheel"
(cd "$work" && env -u PRESETCONV_LIBRARY -u LD_LIBRARY_PATH PRESETCONV_EXPECT_BESIDE=1 \
    "$venv/bin/python" -m unittest discover -s "$root/bindings/python/tests")
# The source archive carries no library: it imports all the same, and its first call says what to
# install, or that PRESETCONV_LIBRARY names a file that is not there.
bare=$work/venv-sdist
python3 -m venv "$bare"
"$bare/bin/pip" install -q --no-index --find-links /usr/share/python-wheels wheel
"$bare/bin/pip" install -q --no-build-isolation --no-index "$sdist"
(cd "$work" && PRESETCONV_LIBRARY=$work/no-such-library.so "$bare/bin/python" -c '
import presetconv, sys
try:
    presetconv.convert(b"", 0x57)
except presetconv.LibraryNotFoundError as error:
    sys.exit(0 if "PRESETCONV_LIBRARY" in str(error) and "install" in str(error) else str(error))
sys.exit("a call without a library did not say so")')
echo "the source archive imports without a library, and its first call says what to install"
