#!/usr/bin/env bash
# Builds the command-line tool (the tool preset, in build/tool) and converts every example
# preset to every other product, into a folder of its own (converted/ unless named), then lists
# what is there and tells where the tool is. Installs only what the tool needs.
# Usage: scripts/convert-examples.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh tool

tool=build/tool/PresetConverter/presetconv/presetconv
out=${1:-converted}

echo "== building presetconv in build/tool"
# Quiet unless it fails: then the whole log is shown.
quietly() {
    local log
    log=$("$@" 2>&1) || { echo "$log" >&2; echo "failed: $*" >&2; exit 1; }
}
quietly cmake --preset tool
quietly cmake --build --preset tool -j "$(nproc)"
[ -x "$tool" ] || { echo "presetconv was not built as $tool" >&2; exit 1; }

# convert keeps a record of what it wrote there: a file of the same name that it did not make
# is kept, and a second run says up to date.
echo "== converting examples/ into $out/"
"$tool" convert --to all -o "$out" examples

echo "== in $out/"
ls -l "$out"
echo "== presetconv is $PWD/$tool"
