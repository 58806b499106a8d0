#!/usr/bin/env bash
# Tests what a release in build/release/ (scripts/release.sh) promises:
# - SHA256SUMS holds for every artefact, and every artefact's name carries the one version;
# - the Debian package is lintian clean of errors, installs with apt-get, its presetconv shows
#   the version and converts the examples from the installed files, a C program builds against
#   the installed header and library through pkg-config (and a CMake project through
#   find_package) and converts them to the same bytes, and the package removes cleanly, leaving
#   no file behind;
# - the Windows zip, unpacked, converts the examples under Wine through its DLL (with the
#   program the zip holds for it) and with its presetconv.exe, to the bytes of the Linux library;
# - the page is one file that loads nothing from beside it.
# A part whose artefact is not in build/release/ is skipped, saying so. Runs as root or with
# sudo, since it installs and removes the package.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
release=$root/build/release
work=$root/build/release-test

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
scripts/setup.sh tool pkg-config lintian dpkg-dev
fail() {
    echo "release: $*"
    exit 1
}
[ -f "$release/SHA256SUMS" ] || fail "no build/release/SHA256SUMS: run scripts/release.sh first"
rm -rf "$work"
mkdir -p "$work"

echo "== release: sums and version"
(cd "$release" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not hold"
# The version as the public header gives it, major, minor and patch.
version=$(awk '/^#define PRESETCONV_VERSION_(MAJOR|MINOR|PATCH) / { print $3 }' \
    PresetConverter/NativePresetConversionServer/include/NativePresetConversionServer.h | paste -sd.)
for artefact in "$release"/*; do
    name=$(basename "$artefact")
    [ "$name" = SHA256SUMS ] || [[ "$name" == *"$version"* ]] ||
        fail "$name does not carry the version $version"
done

shopt -s nullglob
examples=(examples/*.vxa examples/*.vxb examples/*.vxc examples/*.vxd)
# Converts every example to all four products with a program taking SOURCE DEST...: the
# program's words first, then the output folder and how each destination is spelled there.
convert_examples() {
    local -n program=$1
    local folder=$2 prefix=$3 example stem extension destinations
    mkdir -p "$folder"
    for example in "${examples[@]}"; do
        stem=$(basename "${example%.*}")
        destinations=()
        for extension in vxa vxb vxc vxd; do
            destinations+=("$prefix$folder/$stem.$extension")
        done
        "${program[@]}" "$prefix$root/$example" "${destinations[@]}" </dev/null |
            tr -d '\r' >>"$folder.results"
    done
}
same_folders() {
    diff -r "$1" "$2" >/dev/null && cmp -s "$1.results" "$2.results"
}

debs=("$release"/presetconv_*.deb)
linux=$work/linux
if [ ${#debs[@]} -eq 0 ]; then
    echo "release: skipped: build/release holds no Debian package"
else
    deb=${debs[0]}
    echo "== release: lintian $(basename "$deb")"
    lintian --info "$deb" 2>/dev/null | tee "$work/lintian.txt" | grep -v '^N:' || true
    ! grep -q '^E:' "$work/lintian.txt" || fail "lintian found errors"

    echo "== release: install, use and remove $(basename "$deb")"
    # Every file of the system outside the places that change on their own, and outside this
    # checkout, where the checks below write their results.
    system_files() {
        find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
            -o -path "$root" -o -path /root -o -path /home -o -path /var/cache -o -path /var/log \
            -o -path /var/lib/apt -o -path /var/tmp \) -prune -o -print | sort
    }
    if dpkg-query -W -f='${Status}' presetconv 2>/dev/null | grep -q 'install ok installed'; then
        echo "release: removing the presetconv installed before"
        "${sudo[@]}" apt-get remove --purge -y -qq presetconv >/dev/null
    fi
    system_files >"$work/files-before.txt"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get install -y -qq "$deb" >/dev/null
    # A failure below leaves no package behind.
    trap '"${sudo[@]}" apt-get remove --purge -y -qq presetconv >/dev/null 2>&1 || true' EXIT

    # The version's line first, then the copyright and the licence.
    [ "$(presetconv --version | head -n 1)" = "presetconv $version" ] ||
        fail "presetconv --version says '$(presetconv --version)', not 'presetconv $version'"
    multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    library=/usr/lib/$multiarch/libNativePresetConversionServer.so.$version
    for installed in /usr/bin/presetconv "$library" /usr/include/NativePresetConversionServer.h \
        /usr/lib/"$multiarch"/cmake/NativePresetConversionServer/NativePresetConversionServerConfig.cmake \
        /usr/lib/"$multiarch"/pkgconfig/NativePresetConversionServer.pc \
        /usr/share/man/man1/presetconv.1.gz /usr/share/doc/presetconv/copyright \
        /usr/share/doc/presetconv/changelog.gz /usr/share/doc/presetconv/README.md \
        /usr/share/doc/presetconv/presetconv-info.schema.json \
        /usr/share/bash-completion/completions/presetconv; do
        [ -f "$installed" ] || fail "the package did not install $installed"
    done
    soname=$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')
    [ "$soname" = "libNativePresetConversionServer.so.${version%%.*}" ] || fail "SONAME $soname"

    # The installed tool, then a C program through pkg-config and one through find_package.
    presetconv convert --to all -q -o "$work/tool" "${examples[@]}" >/dev/null ||
        fail "the installed presetconv could not convert the examples"
    [ "$(find "$work/tool" -type f | wc -l)" -eq $((3 * ${#examples[@]})) ] ||
        fail "the installed presetconv did not write three copies of every example"
    # shellcheck disable=SC2046 # pkg-config's flags are words
    cc -Wall -Wextra -Werror tests/presetconv/consumer/consumer.c \
        $(pkg-config --cflags --libs NativePresetConversionServer) -o "$work/pkg-consumer"
    pkg_consumer=("$work/pkg-consumer")
    convert_examples pkg_consumer "$linux" ""
    for example in "${examples[@]}"; do
        stem=$(basename "${example%.*}")
        for copy in "$work/tool/$stem".*; do
            cmp -s "$copy" "$linux/$(basename "$copy")" ||
                fail "$(basename "$copy"): the tool's copy differs from the library's"
        done
    done
    cmake -S tests/presetconv/consumer -B "$work/cmake-consumer" >/dev/null
    cmake --build "$work/cmake-consumer" >/dev/null
    cmake_consumer=("$work/cmake-consumer/consumer")
    convert_examples cmake_consumer "$work/cmake" ""
    same_folders "$linux" "$work/cmake" || fail "find_package's program wrote other bytes"

    trap - EXIT
    "${sudo[@]}" apt-get remove --purge -y -qq presetconv >/dev/null
    ! dpkg-query -W presetconv >/dev/null 2>&1 || fail "presetconv is still known to dpkg"
    system_files >"$work/files-after.txt"
    diff "$work/files-before.txt" "$work/files-after.txt" ||
        fail "removing the package left the system's files changed"
    echo "release: the package installed, converted ${#examples[@]} examples with the tool and" \
        "through pkg-config and find_package, and removed cleanly"
fi

zips=("$release"/presetconv-*-win32.zip)
if [ ${#zips[@]} -eq 0 ]; then
    echo "release: skipped: build/release holds no Windows zip"
elif ! command -v wine >/dev/null || ! command -v i686-w64-mingw32-gcc >/dev/null; then
    fail "Wine and MinGW-w64 are needed for the zip: scripts/test-windows.sh installs them"
elif [ ! -d "$linux" ]; then
    echo "release: skipped: the zip under Wine, which is compared with the Debian package's library"
else
    echo "== release: $(basename "${zips[0]}") under Wine"
    mkdir -p "$work/zip"
    (cd "$work/zip" && cmake -E tar xf "${zips[0]}")
    folder=("$work"/zip/*)
    [ ${#folder[@]} -eq 1 ] || fail "the zip does not unpack into one folder"
    for shipped in NativePresetConversionServer.dll NativePresetConversionServer.h README.txt \
        convert-example.c; do
        [ -f "$folder/$shipped" ] || fail "the zip has no $shipped"
    done
    export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    # The DLL through the zip's own example, built from the unpacked files and run beside them.
    i686-w64-mingw32-gcc -Wall -Wextra -Werror -I "$folder" "$folder/convert-example.c" \
        -o "$folder/convert-example.exe"
    through_dll=(wine "$folder/convert-example.exe")
    convert_examples through_dll "$work/wine-dll" "Z:"
    same_folders "$linux" "$work/wine-dll" ||
        fail "the DLL under Wine wrote other results or bytes than the Linux library"
    if [ -f "$folder/presetconv.exe" ]; then
        [ "$(wine "$folder/presetconv.exe" --version </dev/null | tr -d '\r' | head -n 1)" = \
            "presetconv $version" ] ||
            fail "presetconv.exe --version does not say presetconv $version"
        tool_exe=(wine "$folder/presetconv.exe")
        convert_examples tool_exe "$work/wine-tool" "Z:"
        for copy in "$linux"/*.vx?; do
            cmp -s "$copy" "$work/wine-tool/$(basename "$copy")" ||
                fail "$(basename "$copy"): presetconv.exe under Wine wrote other bytes"
        done
        echo "release: presetconv.exe converted the examples to the Linux library's bytes"
    else
        echo "release: skipped: the zip holds no presetconv.exe (the Windows build makes no tool yet)"
    fi
    wineserver -w
    echo "release: the zip's DLL converted the examples under Wine to the Linux library's bytes"
fi

pages=("$release"/presetconv-*.html)
if [ ${#pages[@]} -eq 0 ]; then
    echo "release: skipped: build/release holds no page"
else
    echo "== release: $(basename "${pages[0]}")"
    ! grep -Pq '<(script|link)\b[^>]*\b(src|href)="(?!data:|#)' "${pages[0]}" ||
        fail "the page loads files from beside it"
    echo "release: the page is one self-contained file"
fi
