#!/usr/bin/env bash
# Installs the Debian packages a job needs, when any is missing. Each word is a set of packages
# or, when it names no set, a package itself:
#   library   cmake, make and g++: the library alone
#   tool      the library and the presetconv tool (CLI11)
#   test      the tool and the tests (GoogleTest, nlohmann-json, pkg-config, Python with
#             jsonschema)
#   format    clang-format (and git, which lists the files)
#   bench     the tool, the benchmarks (Google Benchmark) and presetgen
#   fuzz      the tests' support and the fuzz targets (clang and its libFuzzer)
#   memcheck  the tests and valgrind
#   page      building and serving the browser page (emscripten, npm, Python's web server)
#   web       the page's tests: the page, the tests' native build and chromium
#   bindings  the npm package and the Python module: the page's build, the tests' native build
#             and Python's virtual environments with wheel
# Without a word: the developer's whole toolchain (test, format, bench, fuzz, memcheck).
# Usage: scripts/setup.sh [SET|PACKAGE ...]
set -euo pipefail

# The packages of one set, or the word itself when it is no set's name.
packages_of() {
    case $1 in
    library) echo cmake make g++ ;;
    tool) echo "$(packages_of library) libcli11-dev" ;;
    test) echo "$(packages_of tool) googletest libgtest-dev libgmock-dev nlohmann-json3-dev" \
        pkg-config python3 python3-jsonschema ;;
    format) echo clang-format git ;;
    bench) echo "$(packages_of tool) libbenchmark-dev" ;;
    fuzz) echo "$(packages_of test) clang libclang-rt-14-dev" ;;
    memcheck) echo "$(packages_of test) valgrind" ;;
    # npm comes with some builds of node; Debian's own is a package of its own.
    page) echo cmake make emscripten python3 "$(command -v npm >/dev/null || echo npm)" ;;
    web) echo "$(packages_of page) $(packages_of test) chromium" ;;
    bindings) echo "$(packages_of page) $(packages_of test) python3-venv python3-wheel-whl" ;;
    *) echo "$1" ;;
    esac
}

[ $# -gt 0 ] || set -- test format bench fuzz memcheck
packages=()
for word in "$@"; do
    read -r -a words <<<"$(packages_of "$word")"
    packages+=("${words[@]}")
done
missing=()
for package in "${packages[@]}"; do
    [[ " ${missing[*]} " == *" $package "* ]] && continue
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
