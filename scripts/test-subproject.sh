#!/usr/bin/env bash
# Builds tests/subproject, a project that adds the converter with add_subdirectory, with every
# package that only the tool, the tests or the benchmarks need made unfindable; then checks the
# shared library's versioned names against the public header's version, and converts an example
# through it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh library

build=build/subproject
rm -rf "$build"
unfindable=()
for package in GTest CLI11 nlohmann_json benchmark Threads; do
    unfindable+=("-DCMAKE_DISABLE_FIND_PACKAGE_$package=ON")
done
cmake -S tests/subproject -B "$build" -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli "${unfindable[@]}" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" >/dev/null

fail() {
    echo "subproject: $*"
    exit 1
}

# The header's version names the library's file, and its major number the name a program records.
version=$("$build/caller" --version)
major=${version%%.*}
library_dir=$build/presetconv/PresetConverter/NativePresetConversionServer
[ -f "$library_dir/libNativePresetConversionServer.so.$version" ] ||
    fail "no libNativePresetConversionServer.so.$version for the header's version $version"
soname=$(objdump -p "$library_dir/libNativePresetConversionServer.so.$version" |
    awk '$1 == "SONAME" { print $2 }')
[ "$soname" = "libNativePresetConversionServer.so.$major" ] ||
    fail "SONAME '$soname', not libNativePresetConversionServer.so.$major"
objdump -p "$build/caller" | grep -q "NEEDED *libNativePresetConversionServer.so.$major\$" ||
    fail "the caller does not record libNativePresetConversionServer.so.$major"

out=$build/converted
mkdir -p "$out"
result=$("$build/caller" examples/studio-hall.vxa "$out/studio-hall.vxb" "$out/studio-hall.vxc")
[ "$result" = 6 ] || fail "ConvertPreset gave $result, not 6 (0x57 and 0x5A)"
[ -s "$out/studio-hall.vxb" ] && [ -s "$out/studio-hall.vxc" ] || fail "the copies are missing"
echo "subproject: library $soname ($version) built alone; example converted"
