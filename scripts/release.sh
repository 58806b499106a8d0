#!/usr/bin/env bash
# Makes a release from a clean tree, the committed HEAD, into build/release/: the Debian package
# presetconv_<version>_<arch>.deb (built with all of Debian's hardening flags), the Windows zip
# presetconv-<version>-win32.zip (cross-built with MinGW-w64) and the page as one self-contained
# file, presetconv-<version>.html (WebAssembly, with Debian's emscripten), with their SHA-256
# sums in SHA256SUMS. The version is the project's, which the public header gives.
# RELEASE_TREE=worktree takes the working tree's files instead of HEAD, to try a change first.
# Installs the compilers when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
out=$root/build/release
work=$root/build/release-work
src=$work/source

scripts/setup.sh tool g++-mingw-w64-i686 emscripten dpkg-dev file
rm -rf "$out" "$work"
mkdir -p "$out" "$src"
if [ "${RELEASE_TREE:-head}" = worktree ]; then
    git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src"
    echo "== release: from the working tree"
else
    [ -z "$(git status --porcelain --untracked-files=no)" ] ||
        echo "release: uncommitted changes are not in the release (it is made from HEAD)"
    git archive HEAD | tar -x -C "$src"
    echo "== release: from $(git rev-parse --short HEAD)"
fi
# The release builds make only what is shipped: no tests, no example generator.
only_shipped=(-DPRESETCONV_BUILD_TESTS=OFF -DPRESETCONV_BUILD_EXAMPLES=OFF -DPRESETCONV_WERROR=ON)

echo "== release: Debian package"
(
    eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
    export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS"
    cmake -S "$src" -B "$work/deb" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
        "${only_shipped[@]}" >/dev/null
)
cmake --build "$work/deb" -j "$jobs" >/dev/null
(cd "$work/deb" && cpack -G DEB >/dev/null)
cp "$work"/deb/presetconv_*.deb "$out/"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/deb/CMakeCache.txt")

# The Windows and the page's builds by their presets, in the exported tree's build/.
cd "$src"
echo "== release: Windows zip"
cmake --preset windows -DCMAKE_BUILD_TYPE=Release "${only_shipped[@]}" >/dev/null
cmake --build --preset windows -j "$jobs" >/dev/null
(cd build/windows && cpack -G ZIP >/dev/null)
cp "build/windows/presetconv-$version-win32.zip" "$out/"

echo "== release: the page"
cmake --preset wasm >/dev/null
cmake --build --preset wasm -j "$jobs" --target presetconv_page >/dev/null
cp build/wasm/web/presetconv.html "$out/presetconv-$version.html"

(cd "$out" && sha256sum -- * >SHA256SUMS)
echo "== release $version in build/release:"
(cd "$out" && ls -l --time-style=+ -- * | awk '{ print "  " $5 "  " $NF }')
