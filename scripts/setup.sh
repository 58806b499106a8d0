#!/usr/bin/env bash
# Installs the Debian packages the build, the tool and the tests need, when any is missing.
# Usage: scripts/setup.sh [extra-package ...]
set -euo pipefail

packages=(cmake make g++ git googletest libgtest-dev libgmock-dev libcli11-dev nlohmann-json3-dev
          clang-format libbenchmark-dev pkg-config python3 python3-jsonschema
          clang libclang-rt-14-dev valgrind "$@")
missing=()
for package in "${packages[@]}"; do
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
