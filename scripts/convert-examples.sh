#!/usr/bin/env bash
# Builds the command-line tool and converts every example preset to every other product, into
# a folder of its own (converted/ unless named), then lists what was written.
# Usage: scripts/convert-examples.sh [FOLDER]
# PRESETCONV_BUILD_DIR names the build folder (build/default unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=${PRESETCONV_BUILD_DIR:-build/default}
out=${1:-converted}
extensions=(vxa vxb vxc vxd)

echo "== building presetconv in $build"
# Quiet unless it fails: then the whole log is shown.
quietly() {
    local log
    log=$("$@" 2>&1) || { echo "$log" >&2; echo "failed: $*" >&2; exit 1; }
}
quietly cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
quietly cmake --build "$build" --target presetconv_tool -j "$(nproc)"
tool=$(find "$build" -path '*/CMakeFiles' -prune -o -type f -name presetconv -perm -u+x -print |
       head -n 1)
[ -n "$tool" ] || { echo "presetconv was not built in $build" >&2; exit 1; }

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
