#!/usr/bin/env bash
# Builds the 32-bit Windows DLL and presetconv.exe with MinGW-w64 and tests them under Wine: the
# Windows test program and the export-table check (the windows preset's tests), then every
# example preset converted through the DLL under Wine and through the host's library, which must
# write the same bytes, then the table of the tool's main paths (tests/windows-tool).
# Installs the cross compiler and Wine when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

# Wine's 32-bit half comes from the i386 architecture, which dpkg must know before the update.
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
dpkg --print-foreign-architectures | grep -qx i386 || "${sudo[@]}" dpkg --add-architecture i386
scripts/setup.sh test rtmidi-source g++-mingw-w64-i686 wine wine32:i386

# Wine's prefix lives in the build folder; its first start makes it.
export WINEPREFIX=$root/build/windows/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
echo "== windows"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows

echo "== windows: examples through the DLL and through the host's library"
host=build/default
cmake --preset default >/dev/null
cmake --build --preset default --target NativePresetConversionServer -j "$jobs" >/dev/null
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

echo "== windows: presetconv.exe's main paths"
tool_status=0
tests/windows-tool/run-table.sh build/windows/bin/presetconv.exe "$out/host" || tool_status=$?
wineserver -w
[ "$failed" -eq 0 ] && [ "$tool_status" -eq 0 ]
