#!/usr/bin/env bash
# Tests what a release in build/release/ (scripts/release.sh) promises:
# - SHA256SUMS holds for every artefact, and every artefact's name carries the one version; a
#   version without its changelog entry is refused;
# - every artefact holds the licence and the notices of the code it bundles, the npm package
#   included;
# - lintian (pedantic, with the informational tags) finds no error and no warning in any Debian
#   package, the source package included; the package build ran the tests (ctest's count shown);
# - the source package's autopkgtest passes against the release's packages (Debian's
#   autopkgtest, on this system: the null runner): the installed tool converts the installed
#   examples, and C programs built against the development packages convert them, each to the
#   bytes examples/converted.sha256 gives;
# - the Debian packages install one at a time with apt-get, in order: each library, whose file
#   carries the SONAME of the major version and the version node its exports are in (readelf -V),
#   then its development files with their guide and a pkg-config file that gives no system folder,
#   through which a C program builds with pkg-config and with find_package and converts the
#   examples (ConvertPreset's consumer, the C API's example), and whose manual pages show; the
#   tool, which shows the version and converts the examples to the same bytes; the Python module,
#   byte-compiled, whose metadata gives the version and which, imported with byte-code written,
#   converts them to the same bytes. Each then removes and purges, leaving the system's files as
#   they were before it came;
# - the Windows zip, unpacked, converts the examples under Wine to the bytes of the Linux
#   library: through its DLL loaded by name (the zip's own example program), through a C
#   program linked with each import library, through the C API's example linked with each of
#   the C API's import libraries, 32-bit and 64-bit, and with its presetconv.exe; its .lib files
#   list the DLLs' exports; the DLLs' and the .exe's version resources hold the version;
# - the page is one file that loads nothing from beside it;
# - the source package, unpacked in a clean folder and built by itself (dpkg-buildpackage -us -uc
#   -b, its date from its changelog) with no network, gives the release's .debs byte for byte;
# - a second release, from a clone of the same commit in another folder whose path holds a
#   space, under umask 077 and without the tests (DEB_BUILD_OPTIONS=nocheck), gives the same
#   SHA256SUMS (RELEASE_TEST_REBUILD=0 leaves it out, for a release of the working tree).
# A part whose artefact is not in build/release/ is skipped, saying so. Runs as root or with
# sudo, since it installs and removes the packages.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
release=$root/build/release
work=$root/build/release-test

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
scripts/setup.sh tool pkg-config lintian dpkg-dev man-db autopkgtest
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

# A version without its entry is refused, before anything is built.
unlisted=$work/unlisted
git clone -q "$root" "$unlisted"
patch=${version##*.}
sed -i "s/^#define PRESETCONV_VERSION_PATCH $patch\$/#define PRESETCONV_VERSION_PATCH $((patch + 1))/" \
    "$unlisted/PresetConverter/NativePresetConversionServer/include/NativePresetConversionServer.h"
! (cd "$unlisted" && RELEASE_TREE=worktree scripts/release.sh) >"$work/unlisted.txt" 2>&1 ||
    fail "a release of a version without its changelog entry was made"
grep -q "^release: refused: debian/changelog's newest entry is not for" "$work/unlisted.txt" ||
    fail "a version without its changelog entry was refused for another reason: $(cat "$work/unlisted.txt")"
rm -rf "$unlisted"
echo "release: a version without its changelog entry is refused"

echo "== release: the licence and the notices in every artefact"
# A text an artefact carries must be the tree's file, whatever its line ends.
same_text() {
    cmp -s <(tr -d '\r' <"$1") "$2" || fail "$3 is not the sources' $(basename "$2")"
}
shopt -s nullglob
for archive in "$release"/presetconv-"$version".tar.gz "$release"/presetconv_"$version".tar.xz; do
    for text in LICENSE THIRD-PARTY-NOTICES debian/copyright; do
        tar -xOf "$archive" --wildcards "*/$text" >"$work/text"
        same_text "$work/text" "$text" "$text in $(basename "$archive")"
    done
done
if [ -f "$release/presetconv-$version.tgz" ]; then
    for text in LICENSE THIRD-PARTY-NOTICES; do
        tar -xOzf "$release/presetconv-$version.tgz" "package/$text" >"$work/text"
        same_text "$work/text" "$text" "$text in the npm package"
    done
fi
for deb in "$release"/*.deb; do
    [[ "$deb" == *-dbgsym_* ]] && continue
    package=$(dpkg-deb -f "$deb" Package)
    dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/share/doc/$package/copyright" >"$work/text"
    same_text "$work/text" debian/copyright "the copyright of $(basename "$deb")"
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
# Each copy the tool wrote in $1 is the library's in $2.
same_copies() {
    local copy
    for copy in "$1"/*.vx?; do
        cmp -s "$copy" "$2/$(basename "$copy")" || fail "$(basename "$copy"): $3 wrote other bytes"
    done
}

packages=(libnativepresetconversionserver1 libnativepresetconversionserver-dev libpresetconv1
    libpresetconv-dev presetconv python3-presetconv)
declare -A products=([vxa]=0x56 [vxb]=0x57 [vxc]=0x5A [vxd]=0x58)
linux=$work/linux
if [ ! -f "$release/presetconv_${version}_$(dpkg --print-architecture).deb" ]; then
    echo "release: skipped: build/release holds no Debian packages"
else
    echo "== release: lintian"
    lintian -I -E --pedantic "$release"/*.deb "$release"/*.dsc 2>&1 |
        grep -v '^running with root privileges' | tee "$work/lintian.txt" | grep -v '^[NX]:' || true
    ! grep -q '^[EW]:' "$work/lintian.txt" || fail "lintian found errors or warnings"

    echo "== release: the tests of the package build"
    grep -E '^[0-9]+% tests passed' "$root/build/release-work/debian.log" ||
        echo "release: the package build ran no tests (nocheck, or no log of it)"

    echo "== release: the source package built again by itself, offline"
    # In a clean folder, a plain build of the .dsc, the date its changelog's (no
    # SOURCE_DATE_EPOCH given), with no network and the system's own tools: the same .debs as
    # the release's.
    rebuild=$(mktemp -d) # pybuild takes no space in the path
    dpkg-source -x "$release/presetconv_$version.dsc" "$rebuild/presetconv-$version" >/dev/null
    offline=(unshare --net)
    [ "$(id -u)" -eq 0 ] || offline=(unshare --net --map-root-user)
    (cd "$rebuild/presetconv-$version" &&
        env -u SOURCE_DATE_EPOCH PATH=/usr/sbin:/usr/bin:/sbin:/bin \
            DEB_BUILD_OPTIONS="parallel=${JOBS:-$(nproc)}" \
            "${offline[@]}" dpkg-buildpackage -us -uc -b >"$rebuild/build.log" 2>&1) || {
        tail -n 40 "$rebuild/build.log"
        fail "the source package did not build by itself offline"
    }
    for deb in "$release"/*.deb; do
        cmp -s "$deb" "$rebuild/$(basename "$deb")" ||
            fail "$(basename "$deb") built again from the .dsc differs from the release's"
    done
    grep -E '^[0-9]+% tests passed' "$rebuild/build.log"
    rm -rf "$rebuild"
    echo "release: the .dsc built again by itself, offline, gave the release's .debs"

    # Every file of the system's folders that a package installs into or its scripts write,
    # outside the places that change on their own.
    system_files() {
        find /usr /etc /var /opt -xdev \( -path /var/cache -o -path /var/log -o -path /var/lib/apt \
            -o -path /var/tmp \) -prune -o -print | sort >"$work/files-$1.txt"
    }
    installed() {
        dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep 'install ok installed' >/dev/null
    }
    purge() {
        "${sudo[@]}" apt-get remove --purge -y -qq "$@" >/dev/null
    }
    # Those of the packages that are installed.
    purge_installed() {
        local package
        for package in "${packages[@]}"; do
            if installed "$package"; then
                echo "release: removing $package, which $1"
                purge "$package"
            fi
        done
    }
    purge_installed "was installed before"
    export DEBIAN_FRONTEND=noninteractive
    # A failure below leaves no package behind.
    trap 'purge_installed "is left" >/dev/null 2>&1 || true' EXIT

    echo "== release: autopkgtest"
    # The null runner installs what the tests depend on into this system, and leaves it.
    "${sudo[@]}" autopkgtest -q -o "$work/autopkgtest" "$release/presetconv_$version.dsc" \
        "$release"/*.deb -- null >"$work/autopkgtest.log" 2>&1 || {
        tail -n 40 "$work/autopkgtest.log"
        fail "autopkgtest failed"
    }
    cat "$work/autopkgtest/summary"
    purge_installed "the tests installed"

    install_alone() {
        local deb=("$release/$1_${version}"_*.deb)
        echo "== release: install $(basename "${deb[0]}")"
        system_files "without-$1"
        "${sudo[@]}" apt-get install -y -qq "${deb[0]}" >/dev/null
    }

    multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    libdir=/usr/lib/$multiarch
    # A library's runtime package: the library, whose file carries the SONAME of the major
    # version and the version node of its first interface, which its exports are in.
    check_library() {
        local library=$libdir/$1.so.$version soname node=$1.so.${version%%.*}.0
        [ -f "$library" ] || fail "the library's package did not install $library"
        soname=$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')
        [ "$soname" = "$1.so.${version%%.*}" ] || fail "$1: SONAME $soname"
        readelf -V "$library" | sed -n '/^Version definition/,/^$/p' | tee "$work/nodes.txt"
        grep -q "Name: ${node//./\\.}\$" "$work/nodes.txt" || fail "$1 defines no version node $node"
    }
    # A library's development package: its files, its guide, and a pkg-config file that names
    # the library and no system folder.
    check_development() {
        local package=$1 name=$2 guide=$3 installed flags
        shift 3
        for installed in "$@" "$libdir/pkgconfig/$name.pc" \
            "$libdir/cmake/$name/${name}Config.cmake"; do
            [ -e "$installed" ] || fail "$package did not install $installed"
        done
        ls /usr/share/doc/"$package/$guide"* >/dev/null 2>&1 ||
            fail "$package did not install the guide $guide"
        flags=$(pkg-config --cflags --libs "$name" | xargs)
        [ "$flags" = "-l$name" ] || fail "pkg-config gives '$flags' for $name, not -l$name"
    }

    install_alone libnativepresetconversionserver1
    check_library libNativePresetConversionServer
    install_alone libnativepresetconversionserver-dev
    check_development libnativepresetconversionserver-dev NativePresetConversionServer library.md \
        /usr/include/NativePresetConversionServer.h "$libdir/libNativePresetConversionServer.so"
    MANPAGER=cat man 3 ConvertPreset 2>/dev/null | grep '^RETURN VALUE' >/dev/null ||
        fail "man 3 ConvertPreset does not show the manual page"
    # A C program through pkg-config and one through find_package.
    # shellcheck disable=SC2046 # pkg-config's flags are words
    cc -Wall -Wextra -Werror tests/presetconv/consumer/consumer.c \
        $(pkg-config --cflags --libs NativePresetConversionServer) -o "$work/pkg-consumer"
    pkg_consumer=("$work/pkg-consumer")
    convert_examples pkg_consumer "$linux" ""
    cmake -S tests/presetconv/consumer -B "$work/cmake-consumer" >/dev/null
    cmake --build "$work/cmake-consumer" >/dev/null
    cmake_consumer=("$work/cmake-consumer/consumer")
    convert_examples cmake_consumer "$work/cmake" ""
    same_folders "$linux" "$work/cmake" || fail "find_package's program wrote other bytes"

    install_alone libpresetconv1
    check_library libpresetconv
    install_alone libpresetconv-dev
    check_development libpresetconv-dev presetconv embedding.md /usr/include/presetconv.h \
        "$libdir/libpresetconv.so"
    MANPAGER=cat man 3 presetconv_convert 2>/dev/null | grep '^SYNOPSIS' >/dev/null ||
        fail "man 3 presetconv_convert does not show the manual page"
    # The C API's example program, through pkg-config and through find_package, converts every
    # example to every other product, to the bytes ConvertPreset wrote.
    # shellcheck disable=SC2046 # pkg-config's flags are words
    cc -Wall -Wextra -Werror PresetConverter/capi/example/convert.c \
        $(pkg-config --cflags --libs presetconv) -o "$work/capi-convert"
    cmake -S tests/capi/consumer -B "$work/capi-consumer" \
        -DEXAMPLE_SOURCE="$root/PresetConverter/capi/example/convert.c" >/dev/null
    cmake --build "$work/capi-consumer" >/dev/null
    for program in "$work/capi-convert" "$work/capi-consumer/consumer"; do
        for copy in "$linux"/*.vx?; do
            stem=$(basename "${copy%.*}")
            "$program" "examples/$stem".vx? "${products[${copy##*.}]}" "$work/capi.vx" ||
                fail "$(basename "$program") did not convert $stem to ${copy##*.}"
            cmp -s "$copy" "$work/capi.vx" ||
                fail "$(basename "$program")'s copy $(basename "$copy") differs"
        done
    done

    install_alone presetconv
    [ "$(presetconv --version | head -n 1)" = "presetconv $version" ] ||
        fail "presetconv --version does not begin with 'presetconv $version'"
    for installed in /usr/share/doc/presetconv/README.md.gz \
        /usr/share/doc/presetconv/presetconv-info.schema.json \
        /usr/share/doc/presetconv/presetconv-explain.schema.json \
        /usr/share/bash-completion/completions/presetconv; do
        [ -f "$installed" ] || fail "the tool's package did not install $installed"
    done
    zcat /usr/share/doc/presetconv/THIRD-PARTY-NOTICES.gz >"$work/text"
    same_text "$work/text" THIRD-PARTY-NOTICES "the tool's package's THIRD-PARTY-NOTICES"
    MANPAGER=cat man 1 presetconv 2>/dev/null | grep '^SYNOPSIS' >/dev/null ||
        fail "man presetconv does not show the manual page"
    presetconv convert --to all -q -o "$work/tool" "${examples[@]}" >/dev/null ||
        fail "the installed presetconv could not convert the examples"
    # The copies alone: the record the tool keeps beside them is no copy.
    [ "$(find "$work/tool" -type f -name '*.vx?' | wc -l)" -eq $((3 * ${#examples[@]})) ] ||
        fail "the installed presetconv did not write three copies of every example"
    same_copies "$work/tool" "$linux" "the installed tool"

    install_alone python3-presetconv
    # Byte-compiled on installation; imported with byte-code written, as a user's Python does
    # (this system's environment may turn that off), so that its removal is seen to take it.
    compgen -G "/usr/lib/python3/dist-packages/presetconv/__pycache__/__init__.*.pyc" >/dev/null ||
        fail "python3-presetconv was not byte-compiled on installation"
    # Debian's python3, which the package is for: another on the PATH looks elsewhere.
    env -u PYTHONDONTWRITEBYTECODE /usr/bin/python3 - "$version" "$linux" "${examples[@]}" <<'EOF' ||
import importlib.metadata, pathlib, sys, presetconv
if importlib.metadata.version("presetconv") != sys.argv[1]:
    sys.exit("the Python module's metadata gives another version")
products = {".vxa": 0x56, ".vxb": 0x57, ".vxc": 0x5A, ".vxd": 0x58}
for example in map(pathlib.Path, sys.argv[3:]):
    for copy in pathlib.Path(sys.argv[2]).glob(example.stem + ".*"):
        if presetconv.convert(example.read_bytes(), products[copy.suffix]) != copy.read_bytes():
            sys.exit(copy.name + ": the Python module wrote other bytes")
EOF
        fail "the Python module did not give its version and the library's bytes"

    for package in python3-presetconv presetconv libpresetconv-dev libpresetconv1 \
        libnativepresetconversionserver-dev libnativepresetconversionserver1; do
        purge "$package"
        ! dpkg-query -W "$package" >/dev/null 2>&1 || fail "$package is still known to dpkg"
        system_files "after-$package"
        diff "$work/files-without-$package.txt" "$work/files-after-$package.txt" ||
            fail "removing $package left the system's files changed"
    done
    trap - EXIT
    echo "release: the packages installed one at a time, converted ${#examples[@]} examples" \
        "through pkg-config, find_package, the C API, the tool and the Python module, and" \
        "removed cleanly"
fi

zips=("$release"/presetconv-*-win32.zip)
if [ ${#zips[@]} -eq 0 ]; then
    echo "release: skipped: build/release holds no Windows zip"
elif ! command -v wine >/dev/null || ! command -v i686-w64-mingw32-gcc >/dev/null ||
    ! command -v x86_64-w64-mingw32-gcc >/dev/null; then
    fail "Wine and MinGW-w64 are needed for the zip: scripts/test-windows.sh installs them"
elif [ ! -d "$linux" ]; then
    echo "release: skipped: the zip under Wine, which is compared with the Debian package's library"
else
    echo "== release: $(basename "${zips[0]}") under Wine"
    mkdir -p "$work/zip"
    (cd "$work/zip" && cmake -E tar xf "${zips[0]}")
    folder=("$work"/zip/*)
    [ ${#folder[@]} -eq 1 ] || fail "the zip does not unpack into one folder"
    for shipped in NativePresetConversionServer.dll presetconv.exe NativePresetConversionServer.h \
        libNativePresetConversionServer.dll.a NativePresetConversionServer.lib \
        NativePresetConversionServer.def NativePresetConversionServer.dll.dbg README.txt \
        convert-example.c CHANGELOG.txt SECURITY.txt \
        presetconv.dll presetconv.h libpresetconv.dll.a presetconv.lib presetconv.def \
        x64/presetconv.dll x64/libpresetconv.dll.a x64/presetconv.lib; do
        [ -f "$folder/$shipped" ] || fail "the zip has no $shipped"
    done
    same_text "$folder/LICENSE.txt" LICENSE "the zip's LICENSE.txt"
    same_text "$folder/THIRD-PARTY-NOTICES.txt" THIRD-PARTY-NOTICES "the zip's THIRD-PARTY-NOTICES.txt"
    for example in "${examples[@]}"; do
        cmp -s "$example" "$folder/$example" || fail "the zip's $example is not the example"
    done
    # The DLL's debug information beside it, which the stripped DLL names with its CRC.
    i686-w64-mingw32-objdump -h "$folder/NativePresetConversionServer.dll.dbg" |
        grep ' \.debug_info ' >/dev/null || fail "NativePresetConversionServer.dll.dbg holds no debug information"
    i686-w64-mingw32-objcopy --dump-section .gnu_debuglink="$work/debuglink" \
        "$folder/NativePresetConversionServer.dll"
    python3 - "$work/debuglink" "$folder/NativePresetConversionServer.dll.dbg" <<'EOF' ||
import sys, zlib
link = open(sys.argv[1], "rb").read()
named = link.split(b"\0")[0].decode()
with open(sys.argv[2], "rb") as debug:
    crc = zlib.crc32(debug.read())
sys.exit(named != "NativePresetConversionServer.dll.dbg" or int.from_bytes(link[-4:], "little") != crc)
EOF
        fail "the DLL does not name NativePresetConversionServer.dll.dbg with its CRC"
    i686-w64-mingw32-nm "$folder/NativePresetConversionServer.lib" | grep ' T _ConvertPreset@16$' >/dev/null ||
        fail "NativePresetConversionServer.lib does not list _ConvertPreset@16"
    # The C API's functions, as the header declares them, each in both of its .lib files.
    capi_functions=$(tr '\n' ' ' <"$folder/presetconv.h" |
        grep -o 'PRESETCONV_CAPI_CALL *presetconv_[a-z_]*(' | grep -o 'presetconv_[a-z_]*')
    [ -n "$capi_functions" ] || fail "the zip's presetconv.h declares no function"
    listed_x86=$(i686-w64-mingw32-nm "$folder/presetconv.lib")
    listed_x64=$(x86_64-w64-mingw32-nm "$folder/x64/presetconv.lib")
    for function in $capi_functions; do
        grep -q " T _$function$" <<<"$listed_x86" || fail "presetconv.lib does not list $function"
        grep -q " T $function$" <<<"$listed_x64" || fail "x64/presetconv.lib does not list $function"
    done
    for binary in NativePresetConversionServer.dll presetconv.exe presetconv.dll x64/presetconv.dll; do
        windres=i686-w64-mingw32-windres
        [[ "$binary" != x64/* ]] || windres=x86_64-w64-mingw32-windres
        "$windres" -i "$folder/$binary" -O rc >"$work/resource.rc"
        for held in "FILEVERSION ${version//./, }, 0" "PRODUCTVERSION ${version//./, }, 0" \
            "\"FileVersion\", \"$version\"" "\"ProductVersion\", \"$version\""; do
            grep -qF "$held" "$work/resource.rc" || fail "$binary's version resource lacks $held"
        done
    done

    export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    # The DLL loaded by name through the zip's own example, built from the unpacked files and
    # run beside them; then the program that links the Linux library, linked with each import
    # library the zip holds.
    i686-w64-mingw32-gcc -Wall -Wextra -Werror -I "$folder" "$folder/convert-example.c" \
        -o "$folder/convert-example.exe"
    i686-w64-mingw32-gcc -Wall -Wextra -Werror -I "$folder" tests/presetconv/consumer/consumer.c \
        -L "$folder" -lNativePresetConversionServer -o "$folder/consumer-mingw.exe"
    i686-w64-mingw32-gcc -Wall -Wextra -Werror -I "$folder" tests/presetconv/consumer/consumer.c \
        "$folder/NativePresetConversionServer.lib" -o "$folder/consumer-lib.exe"
    for caller in convert-example consumer-mingw consumer-lib; do
        through_dll=(wine "$folder/$caller.exe")
        convert_examples through_dll "$work/wine-$caller" "Z:"
        same_folders "$linux" "$work/wine-$caller" ||
            fail "$caller.exe under Wine wrote other results or bytes than the Linux library"
    done
    # The C API's example, built with COMPILER against an import library into FOLDER, beside
    # the DLL of its width, converts every example to every product the Linux library did.
    capi_through() {
        local compiler=$1 dll_folder=$2 copy stem
        shift 2
        "$compiler" -Wall -Wextra -Werror -I "$folder" PresetConverter/capi/example/convert.c \
            "$@" -o "$dll_folder/capi-convert.exe"
        for copy in "$linux"/*.vx?; do
            stem=$(basename "${copy%.*}")
            wine "$dll_folder/capi-convert.exe" "Z:$root/$(echo examples/"$stem".vx?)" \
                "${products[${copy##*.}]}" "Z:$work/capi.vx" </dev/null >/dev/null ||
                fail "$compiler's program on $* did not convert $stem to ${copy##*.} under Wine"
            cmp -s "$copy" "$work/capi.vx" ||
                fail "$compiler's program on $* wrote other bytes for $(basename "$copy")"
        done
    }
    capi_through i686-w64-mingw32-gcc "$folder" -L "$folder" -lpresetconv
    capi_through i686-w64-mingw32-gcc "$folder" "$folder/presetconv.lib"
    capi_through x86_64-w64-mingw32-gcc "$folder/x64" -L "$folder/x64" -lpresetconv
    capi_through x86_64-w64-mingw32-gcc "$folder/x64" "$folder/x64/presetconv.lib"
    [ "$(wine "$folder/presetconv.exe" --version </dev/null | tr -d '\r' | head -n 1)" = \
        "presetconv $version" ] || fail "presetconv.exe --version does not begin with presetconv $version"
    tool_exe=(wine "$folder/presetconv.exe")
    convert_examples tool_exe "$work/wine-tool" "Z:"
    same_copies "$linux" "$work/wine-tool" "presetconv.exe under Wine"
    wineserver -w
    echo "release: the zip's DLL, loaded by name and through either import library, its" \
        "C API's DLLs, 32-bit and 64-bit, through either import library, and its presetconv.exe" \
        "converted the examples under Wine to the Linux library's bytes"
fi

pages=("$release"/presetconv-*.html)
if [ ${#pages[@]} -eq 0 ]; then
    echo "release: skipped: build/release holds no page"
else
    echo "== release: $(basename "${pages[0]}")"
    ! grep -Pq '<(script|link)\b[^>]*\b(src|href)="(?!data:|#)' "${pages[0]}" ||
        fail "the page loads files from beside it"
    for held in "Copyright (c) 2026 the presetconv authors" "Permission is hereby granted" \
        Emscripten "musl libc" "libc++abi" compiler-rt fflate "Apache License"; do
        grep -qF "$held" "${pages[0]}" || fail "the page's licences do not hold '$held'"
    done
    echo "release: the page is one self-contained file with its licences"
fi

if [ "${RELEASE_TEST_REBUILD:-1}" = 0 ]; then
    echo "release: skipped: the second release from another folder"
else
    echo "== release: a second release from a clone in another folder, under umask 077"
    clone="$work/another folder/presetconv"
    git clone -q "$root" "$clone"
    # Without the tests, which the first release's package build ran: nocheck changes no byte.
    (cd "$clone" && git checkout -q "$(git -C "$root" rev-parse HEAD)" && umask 077 &&
        DEB_BUILD_OPTIONS=nocheck scripts/release.sh >/dev/null)
    diff "$release/SHA256SUMS" "$clone/build/release/SHA256SUMS" ||
        fail "the release from '$clone' under umask 077 differs: the release is not from HEAD," \
            "or not reproducible"
    rm -rf "$work/another folder"
    echo "release: the release from a folder whose path holds a space, under umask 077 and" \
        "without the tests, gave the same bytes"
fi
