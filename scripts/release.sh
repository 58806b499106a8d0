#!/usr/bin/env bash
# Makes a release from a clean tree, the committed HEAD, into build/release/:
# - presetconv-<version>.tar.gz, the source archive of the tree released;
# - the Debian packages, built the Debian way (debian/, dpkg-buildpackage, with all of Debian's
#   hardening flags, in a folder only its owner may enter, the tests run in the build unless
#   DEB_BUILD_OPTIONS holds nocheck, its log in build/release-work/debian/build.log):
#   libnativepresetconversionserver1 (the library and the C API's library),
#   libnativepresetconversionserver-dev (what a program linking them needs), presetconv (the
#   tool), python3-presetconv (the Python module), their debug symbols (-dbgsym), and the
#   source package (.dsc and .tar.xz);
# - the Windows zip presetconv-<version>-win32.zip (cross-built with MinGW-w64);
# - the page as one self-contained file, presetconv-<version>.html (WebAssembly, with Debian's
#   emscripten), and the npm package presetconv-<version>.tgz;
# with their SHA-256 sums in SHA256SUMS. The version is the project's, which the public header
# gives. The same tree gives the same bytes from any folder: SOURCE_DATE_EPOCH is the last
# commit's time unless it is set, and the builds write no folder's path into what they make.
# RELEASE_TREE=worktree takes the working tree's files instead of HEAD, to try a change first.
# Installs the compilers and Debian's packaging tools when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
out=$root/build/release
work=$root/build/release-work

scripts/setup.sh test rtmidi-source g++-mingw-w64-i686 lld emscripten dpkg-dev debhelper file
rm -rf "$out" "$work"
mkdir -p "$out" "$work"
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
version=$(awk '/^#define PRESETCONV_VERSION_(MAJOR|MINOR|PATCH) / { print $3 }' \
    PresetConverter/NativePresetConversionServer/include/NativePresetConversionServer.h | paste -sd.)
name=presetconv-$version
archive=$out/$name.tar.gz
if [ "${RELEASE_TREE:-head}" = worktree ]; then
    mkdir -p "$work/tree/$name"
    git ls-files -z --cached --others --exclude-standard |
        xargs -0 cp --parents -t "$work/tree/$name"
    tar -C "$work/tree" --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 \
        --numeric-owner -c "$name" | gzip -9n >"$archive"
    echo "== release: from the working tree"
else
    [ -z "$(git status --porcelain --untracked-files=no)" ] ||
        echo "release: uncommitted changes are not in the release (it is made from HEAD)"
    git archive --format=tar.gz --prefix="$name/" -o "$archive" HEAD
    echo "== release: from $(git rev-parse --short HEAD)"
fi
# Every build takes its sources from the archive released beside it.
tar -xzf "$archive" -C "$work"
src=$work/$name
# The release builds make only what is shipped, with no folder's path in it.
only_shipped=(-DCMAKE_BUILD_TYPE=Release -DPRESETCONV_BUILD_TESTS=OFF
    -DPRESETCONV_BUILD_EXAMPLES=OFF -DPRESETCONV_WERROR=ON -DPRESETCONV_MAP_BUILD_PATHS=ON)

echo "== release: Debian packages"
# Where a home folder of mode 0700 puts them: the tests run as another user must still pass.
mkdir -m 0700 "$work/debian"
cp -a "$src" "$work/debian/$name"
(cd "$work/debian/$name" &&
    DEB_BUILD_OPTIONS="parallel=$jobs${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
        dpkg-buildpackage -us -uc >"$work/debian/build.log" 2>&1) || {
    tail -n 40 "$work/debian/build.log" >&2
    exit 1
}
cp "$work"/debian/*.deb "$work"/debian/*.dsc "$work"/debian/*.tar.xz "$out/"

# The Windows and the page's builds by their presets, in the exported tree's build/.
cd "$src"
echo "== release: Windows zip"
cmake --preset windows "${only_shipped[@]}" -DPRESETCONV_RTMIDI_SOURCE="$root/build/rtmidi-source" \
    >/dev/null
cmake --build --preset windows -j "$jobs" >/dev/null
(cd build/windows && cpack -G ZIP >/dev/null)
cp "build/windows/$name-win32.zip" "$out/"

echo "== release: the page and the npm package"
cmake --preset wasm -DPRESETCONV_MAP_BUILD_PATHS=ON >/dev/null
cmake --build --preset wasm -j "$jobs" --target presetconv_page presetconv_npm >/dev/null
cp build/wasm/web/presetconv.html "$out/$name.html"
cp "build/wasm/bindings/npm/$name.tgz" "$out/"

(cd "$out" && sha256sum -- * >SHA256SUMS)
echo "== release $version in build/release:"
(cd "$out" && ls -l --time-style=+ -- * | awk '{ print "  " $5 "  " $NF }')
