#!/usr/bin/env bash
# Makes a release from a clean tree, the committed HEAD, into build/release/:
# - presetconv-<version>.tar.gz, the source archive of the tree released;
# - the Debian packages, built the Debian way (debian/, dpkg-buildpackage, with all of Debian's
#   hardening flags, in a folder only its owner may enter, the tests run in the build unless
#   DEB_BUILD_OPTIONS holds nocheck, its log in build/release-work/debian.log):
#   libnativepresetconversionserver1 (the library) and libnativepresetconversionserver-dev (what a
#   program linking it needs), libpresetconv1 (the C API's library) and libpresetconv-dev,
#   presetconv (the tool), python3-presetconv (the Python module), their debug symbols
#   (-dbgsym), and the source package (.dsc and .tar.xz);
# - the Windows zip presetconv-<version>-win32.zip (cross-built with MinGW-w64, the C API's DLL
#   for 64-bit programs in its x64 folder);
# - the page as one self-contained file, presetconv-<version>.html (WebAssembly, with Debian's
#   emscripten), and the npm package presetconv-<version>.tgz;
# with their SHA-256 sums in SHA256SUMS. The version is the project's, which the public header
# gives; a version without its entry in CHANGELOG.md, and the same in debian/changelog, is
# refused. The same tree gives the same bytes from any folder and under any umask:
# SOURCE_DATE_EPOCH is the entry's date unless it is set (the date a build of the source package
# takes), and the builds write no folder's path and no umask's bits into what they make.
# RELEASE_TREE=worktree takes the working tree's files instead of HEAD, to try a change first.
# Installs the compilers and Debian's packaging tools when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
out=$root/build/release
work=$root/build/release-work

scripts/setup.sh dpkg-dev
rm -rf "$out" "$work"
mkdir -p "$out" "$work"
# The tree released: HEAD's files, or the working tree's.
released() {
    if [ "${RELEASE_TREE:-head}" = worktree ]; then cat "$1"; else git show "HEAD:$1"; fi
}
refuse() {
    echo "release: refused: $*" >&2
    exit 1
}
header=PresetConverter/NativePresetConversionServer/include/NativePresetConversionServer.h
version=$(released "$header" |
    awk '/^#define PRESETCONV_VERSION_(MAJOR|MINOR|PATCH) / { print $3 }' | paste -sd.)
# The version's entry, in CHANGELOG.md and the same in debian/changelog's form, of one day.
released debian/changelog >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
    refuse "debian/changelog's newest entry is not for $version"
day=$(released CHANGELOG.md | awk -v version="$version" '$1 == "##" && $2 == version {
    print substr($3, 2, length($3) - 2) }')
[ -n "$day" ] || refuse "CHANGELOG.md has no entry '## $version (YYYY-MM-DD)'"
cmp -s <(released CHANGELOG.md | awk -v version="$version" '/^## / { inside = ($2 == version); next }
        inside && /^- / { print "  * " substr($0, 3); next } inside && /^  / { print "  " $0 }') \
    <(sed -n '2,/^ -- /p' "$work/changelog" | grep '^  ') ||
    refuse "debian/changelog's entry is not CHANGELOG.md's entry for $version"
timestamp=$(dpkg-parsechangelog -l "$work/changelog" -S Timestamp)
[ "$(date -u -d "@$timestamp" +%F)" = "$day" ] ||
    refuse "debian/changelog's entry is of another day than CHANGELOG.md's, $day"
# The entry's date, as a build of the source package by itself takes it.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$timestamp}

scripts/setup.sh test rtmidi-source g++-mingw-w64-i686 g++-mingw-w64-x86-64 lld emscripten \
    debhelper file dh-python pybuild-plugin-pyproject python3-all python3-setuptools python3-wheel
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
# Their modes as the archive gives them, whatever the umask.
tar -xpzf "$archive" -C "$work"
src=$work/$name
# The release builds make only what is shipped, with no folder's path in it.
only_shipped=(-DCMAKE_BUILD_TYPE=Release -DPRESETCONV_BUILD_TESTS=OFF
    -DPRESETCONV_BUILD_EXAMPLES=OFF -DPRESETCONV_WERROR=ON -DPRESETCONV_MAP_BUILD_PATHS=ON)

echo "== release: Debian packages"
# In a new temporary folder, which only its owner may enter (as a home folder of mode 0700: the
# tests run as another user must still pass) and whose path holds no space (which pybuild does
# not quote), with the system's own tools alone on the PATH, as a build chroot has them (a Python
# of the user's own before Debian's is not the one the packages are for). Its log stays in
# build/release-work/debian.log.
debian=$(mktemp -d)
trap 'rm -rf "$debian"' EXIT
cp -a "$src" "$debian/$name"
(cd "$debian/$name" && PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    DEB_BUILD_OPTIONS="parallel=$jobs${DEB_BUILD_OPTIONS:+ $DEB_BUILD_OPTIONS}" \
        dpkg-buildpackage -us -uc >"$work/debian.log" 2>&1) || {
    tail -n 40 "$work/debian.log" >&2
    exit 1
}
cp "$debian"/*.deb "$debian"/*.dsc "$debian"/*.tar.xz "$out/"

# The Windows and the page's builds by their presets, in the exported tree's build/.
cd "$src"
echo "== release: Windows zip"
# The 64-bit C API first: the 32-bit build's zip takes it from the windows64 preset's folder.
cmake --preset windows64 "${only_shipped[@]}" >/dev/null
cmake --build --preset windows64 -j "$jobs" >/dev/null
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
