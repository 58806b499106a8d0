#!/usr/bin/env bash
# Builds the 32-bit Windows DLL, presetconv.exe and the C API's presetconv.dll, and the 64-bit
# presetconv.dll, with MinGW-w64 and tests them under Wine: the Windows test program and the
# export-table checks (the windows and windows64 presets' tests), then every example preset
# converted through the DLL under Wine and through the host's library, which must write the same
# bytes; then every answer of the C API (opening, descriptions, verdicts, converted bytes,
# explanations, failures and a plan) for the examples and the C API tests' presets, through both
# presetconv.dll under Wine and through the host's libpresetconv, which must be the same bytes;
# then the table of the tool's main paths (tests/windows-tool).
# Installs the cross compilers and Wine when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

# Wine's 32-bit half comes from the i386 architecture, which dpkg must know before the update.
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
dpkg --print-foreign-architectures | grep -qx i386 || "${sudo[@]}" dpkg --add-architecture i386
scripts/setup.sh test rtmidi-source g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 \
    wine64

# Wine's prefix lives in the build folder; its first start makes it.
export WINEPREFIX=$root/build/windows/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
echo "== windows"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows
echo "== windows64"
cmake --preset windows64 >/dev/null
cmake --build --preset windows64 -j "$jobs"
ctest --preset windows64

echo "== windows: examples through the DLL and through the host's library"
host=build/default
cmake --preset default >/dev/null
cmake --build --preset default --target NativePresetConversionServer capi_answers \
    capi_write_sources -j "$jobs" >/dev/null
library=$host/PresetConverter/NativePresetConversionServer
g++ -std=c++17 -Wall -Wextra -Werror -I PresetConverter/NativePresetConversionServer/include \
    tests/windows/ConvertFiles.cpp -o "$host/ConvertFiles" \
    -L "$library" -lNativePresetConversionServer -Wl,-rpath,"$root/$library"

out=build/windows/cross-check
rm -rf "$out"
mkdir -p "$out/host" "$out/wine"
passed=0
failed=0
shopt -s nullglob
for example in examples/*.vxa examples/*.vxb examples/*.vxc examples/*.vxd; do
    stem=$(basename "${example%.*}")
    host_destinations=()
    wine_destinations=()
    for extension in vxa vxb vxc vxd; do
        host_destinations+=("$out/host/$stem.$extension")
        wine_destinations+=("Z:$root/$out/wine/$stem.$extension")
    done
    host_result=$("$host/ConvertFiles" "$example" "${host_destinations[@]}")
    wine_result=$(wine build/windows/bin/ConvertFiles.exe "Z:$root/$example" \
        "${wine_destinations[@]}" </dev/null | tr -d '\r')
    if [ "$host_result" != "$wine_result" ]; then
        echo "$example: result $wine_result under Wine, $host_result on the host"
        failed=$((failed + 1))
        continue
    fi
    for extension in vxa vxb vxc vxd; do
        host_file=$out/host/$stem.$extension
        wine_file=$out/wine/$stem.$extension
        if [ ! -e "$host_file" ] && [ ! -e "$wine_file" ]; then
            continue
        fi
        if cmp "$host_file" "$wine_file"; then
            passed=$((passed + 1))
        else
            echo "$example -> .$extension: the DLL's copy differs from the host's"
            failed=$((failed + 1))
        fi
    done
done
if [ $((passed + failed)) -eq 0 ]; then
    echo "no example presets were converted"
    exit 1
fi
echo "cross-check: $passed passed, $failed failed"

echo "== windows: the C API's answers through presetconv.dll, 32-bit and 64-bit, and the host's"
capi=$out/capi
mkdir -p "$capi/presets" "$capi/host" "$capi/wine32" "$capi/wine64"
"$host/tests/capi/capi_write_sources" "$capi/presets"
capi_failed=0
# Run in the presets' folder, so that the command line holds their names alone. A 64-bit program
# needs a 64-bit prefix, which one made by a 32-bit Wine alone is not: it has a prefix of its own.
(cd "$capi/presets" && "$root/$host/tests/capi/capi_answers" "$root/$capi/host" *) ||
    capi_failed=1
(cd "$capi/presets" &&
    wine "$root/build/windows/bin/capi_answers.exe" "Z:$root/$capi/wine32" * </dev/null) ||
    capi_failed=1
(cd "$capi/presets" && WINEPREFIX=$root/build/windows64/wine \
    wine "$root/build/windows64/bin/capi_answers.exe" "Z:$root/$capi/wine64" * </dev/null) ||
    capi_failed=1
for bits in 32 64; do
    if ! diff -r "$capi/host" "$capi/wine$bits" >"$capi/wine$bits.diff"; then
        head -n 40 "$capi/wine$bits.diff"
        echo "the $bits-bit presetconv.dll answered otherwise than the host's libpresetconv"
        capi_failed=1
    fi
done
echo "C API: $(find "$capi/host" -type f | wc -l) files of answers and copies for" \
    "$(find "$capi/presets" -type f | wc -l) presets, compared with both presetconv.dll"

echo "== windows: presetconv.exe's main paths"
tool_status=0
tests/windows-tool/run-table.sh build/windows/bin/presetconv.exe "$out/host" || tool_status=$?
wineserver -w
WINEPREFIX=$root/build/windows64/wine wineserver -w
[ "$failed" -eq 0 ] && [ "$capi_failed" -eq 0 ] && [ "$tool_status" -eq 0 ]
