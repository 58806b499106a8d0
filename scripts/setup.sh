#!/usr/bin/env bash
# Installs the Debian packages a job needs, when any is missing. Each word is a set of packages
# or, when it names no set, a package itself:
#   library   cmake, make and g++: the library alone
#   tool      the library and the presetconv tool (CLI11, RtMidi, and JACK 2's headers, which
#             RtMidi's JACK side takes as well as JACK 1's: with JACK 1's, installing jackd2
#             later removes RtMidi, and RtMidi's install then removes jackd2)
#   test      the tool and the tests (GoogleTest, nlohmann-json, pkg-config, Python with
#             jsonschema)
#   format    clang-format (and git, which lists the files)
#   bench     the tool, the benchmarks (Google Benchmark) and presetgen
#   fuzz      the tests' support and the fuzz targets (clang and its libFuzzer)
#   memcheck  the tests and valgrind
#   page      building and serving the browser page (emscripten, npm, Python's web server)
#   web       the page's tests: the page, the tests' native build and chromium
#   bindings  the npm package and the Python module: the page's build, the tests' native build
#             and Python's virtual environments with wheel, and python3-build for the wheel
#   midi      the tests and a JACK server, for the MIDI commands' tests
#   rtmidi-source   RtMidi's source, from Debian's source package, unpacked into
#             build/rtmidi-source, where the Windows build takes it: Debian has no MinGW build
# Without a word: the developer's whole toolchain (test, format, bench, fuzz, memcheck).
# Usage: scripts/setup.sh [SET|PACKAGE ...]
set -euo pipefail
cd "$(dirname "$0")/.."

# The packages of one set, or the word itself when it is no set's name.
packages_of() {
    case $1 in
    library) echo cmake make g++ ;;
    tool) echo "$(packages_of library) libcli11-dev librtmidi-dev libjack-jackd2-dev pkg-config" ;;
    test) echo "$(packages_of tool) googletest libgtest-dev libgmock-dev nlohmann-json3-dev" \
        pkg-config python3 python3-jsonschema ;;
    format) echo clang-format git ;;
    bench) echo "$(packages_of tool) libbenchmark-dev" ;;
    fuzz) echo "$(packages_of test) clang libclang-rt-14-dev" ;;
    memcheck) echo "$(packages_of test) valgrind" ;;
    # npm comes with some builds of node; Debian's own is a package of its own.
    page) echo cmake make emscripten python3 "$(command -v npm >/dev/null || echo npm)" ;;
    web) echo "$(packages_of page) $(packages_of test) chromium" ;;
    bindings) echo "$(packages_of page) $(packages_of test) python3-venv python3-wheel-whl python3-build python3-wheel python3-setuptools" ;;
    midi) echo "$(packages_of test) jackd2" ;;
    rtmidi-source) echo dpkg-dev ;;
    *) echo "$1" ;;
    esac
}

[ $# -gt 0 ] || set -- test format bench fuzz memcheck
packages=()
rtmidi_source=
for word in "$@"; do
    [ "$word" != rtmidi-source ] || rtmidi_source=build/rtmidi-source
    read -r -a words <<<"$(packages_of "$word")"
    packages+=("${words[@]}")
done
missing=()
for package in "${packages[@]}"; do
    [[ " ${missing[*]} " == *" $package "* ]] && continue
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ -n "$rtmidi_source" ] && ! compgen -G "$rtmidi_source/rtmidi-*/RtMidi.cpp" >/dev/null; then
    # Source packages come from the archives the binary ones come from, once apt is told so.
    sources=/etc/apt/sources.list.d/presetconv-source
    if [ ! -e "$sources.sources" ] && [ ! -e "$sources.list" ]; then
        echo "Adding the source packages of apt's archives to its sources"
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
                "${sudo[@]}" tee "$sources.sources" >/dev/null
        else
            sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | "${sudo[@]}" tee "$sources.list" >/dev/null
        fi
        "${sudo[@]}" apt-get update -qq
    fi
    echo "Unpacking RtMidi's source into $rtmidi_source"
    rm -rf "$rtmidi_source"
    mkdir -p "$rtmidi_source"
    (cd "$rtmidi_source" && apt-get source -qq rtmidi >/dev/null 2>&1) ||
        { echo "RtMidi's source package could not be had"; exit 1; }
fi
