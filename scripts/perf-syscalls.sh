#!/usr/bin/env bash
# The system calls of one conversion: ConvertPreset, through the shared library, converts an
# example preset to three destinations, two new and one that exists already. strace -c -f counts
# the calls of that run and of a baseline run of the same program that does everything but the
# call (the dynamic loader, the C library's start and end); the difference is the conversion's
# own. The script prints it beside the budget and fails when a count is over it.
#
# Usage: scripts/perf-syscalls.sh
# Builds convert_once with the bench preset, in build/bench.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench

(cd "$root" && scripts/setup.sh bench strace && cmake --preset bench >/dev/null &&
    cmake --build --preset bench -j "$(nproc)" --target convert_once >/dev/null)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$root/examples/studio-hall.vxa" source.vxa
destinations=(new.vxb new.vxc existing.vxd)
# Every run starts from the same folder: the source, and the one destination that exists.
fresh() {
    rm -f new.vxb new.vxc
    cp source.vxa existing.vxd
}

# Counts per system call, "name count" lines, from strace -c's table.
count() {
    fresh
    strace -c -f -o "$1" "$build/bench/convert_once" "${@:2}" >/dev/null
    awk 'NF >= 5 && $4 ~ /^[0-9]+$/ && $NF != "total" { print $NF, $4 }' "$1"
}
count conversion.txt source.vxa "${destinations[@]}" | sort >conversion.counts
count baseline.txt --baseline source.vxa "${destinations[@]}" | sort >baseline.counts

# The budget: the source opened, its size queried, read once (it is far below the largest
# chunk) and closed; each destination one status query (the same-file test), one exclusive
# create of its temporary file, one write, one close, and one step that puts the file in place.
# A new destination's temporary file has no name (O_TMPFILE) and is linked to its path (linkat);
# the one that replaces a file is named and renamed onto it, and adds the check that the user
# may write the file (access), the keeping of its permission bits (fchmod) and the flush to disk
# (fsync).
n=${#destinations[@]}
replaced=1
declare -A budget=(
    [openat]=$((1 + n)) [newfstatat]=$((1 + n)) [read]=1 [close]=$((1 + n)) [write]=$n
    [linkat]=$((n - replaced)) [rename]=$replaced [access]=$replaced [fchmod]=$replaced
    [fsync]=$replaced
)
declare -A why=(
    [openat]="the source; each destination's temporary file, created exclusively"
    [newfstatat]="the source's size; each destination's status (the same-file test)"
    [read]="the source, whole"
    [close]="the source; each temporary file"
    [write]="each destination, whole"
    [linkat]="a new destination's unnamed file to its path"
    [rename]="replacing: the temporary file onto the file"
    [access]="replacing: the user may write the file"
    [fchmod]="replacing: the file keeps its permission bits"
    [fsync]="replacing: on the disk before it replaces the file"
)

echo "System calls of one conversion: $n destinations, $replaced of them replaced"
echo "(strace -c -f of convert_once, less a baseline run that skips the call)"
printf '%-11s %5s %9s %11s %7s  %s\n' call run baseline conversion budget for
over=0
total=0
while read -r name calls; do
    base=$(awk -v n="$name" '$1 == n { print $2 }' baseline.counts)
    own=$((calls - ${base:-0}))
    [ "$own" -eq 0 ] && continue
    total=$((total + own))
    limit=${budget[$name]:-0}
    mark=""
    if [ "$own" -gt "$limit" ]; then
        mark="  OVER"
        over=1
    fi
    printf '%-11s %5d %9d %11d %7d  %s%s\n' "$name" "$calls" "${base:-0}" "$own" "$limit" \
        "${why[$name]:-not in the budget}" "$mark"
done <conversion.counts
printf '%-11s %27d\n' total "$total"

echo
echo "In order (strace -f, from the source's open on):"
fresh
strace -f -o sequence.txt "$build/bench/convert_once" source.vxa "${destinations[@]}" >/dev/null
# From the source's open to the first call on standard output, which prints the result.
sed -E 's/^[0-9]+ +//' sequence.txt |
    awk '/^openat\(.*"source.vxa"/ { on = 1 } /^[a-z0-9_]+\(1,/ { on = 0 } on' |
    sed -E 's/"(\\[0-7]+|[^"]){20,}"\.\.\./"..."/'

if [ "$over" -ne 0 ]; then
    echo "over budget" >&2
    exit 1
fi
echo "within budget"
