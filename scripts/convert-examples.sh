#!/usr/bin/env bash
# Builds the command-line tool (the tool preset, in build/tool) and converts every example
# preset to every other product, into a folder of its own (converted/ unless named), then lists
# what was written and tells where the tool is. Installs only what the tool needs.
# Usage: scripts/convert-examples.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh tool

tool=build/tool/PresetConverter/presetconv/presetconv
out=${1:-converted}
extensions=(vxa vxb vxc vxd)

echo "== building presetconv in build/tool"
# Quiet unless it fails: then the whole log is shown.
quietly() {
    local log
    log=$("$@" 2>&1) || { echo "$log" >&2; echo "failed: $*" >&2; exit 1; }
}
quietly cmake --preset tool
quietly cmake --build --preset tool -j "$(nproc)"
[ -x "$tool" ] || { echo "presetconv was not built as $tool" >&2; exit 1; }

mkdir -p "$out"
shopt -s nullglob
for example in examples/*.vx[abcd]; do
    name=$(basename "$example")
    stem=${name%.*}
    destinations=()
    for extension in "${extensions[@]}"; do
        [ "$extension" = "${name##*.}" ] || destinations+=("$out/$stem.$extension")
    done
    echo "== $example"
    "$tool" "$example" "${destinations[@]}"
done

echo "== written into $out/"
ls -l "$out"
echo "== presetconv is $PWD/$tool"
