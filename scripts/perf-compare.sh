#!/usr/bin/env bash
# Side-by-side batch time of two builds of presetconv, for weighing a change that is meant to
# make the library faster: generates COUNT presets in a folder (PERF_FOLDER; by default
# /dev/shm, in memory), converts them to the three other products with `presetconv convert
# -j 1` by each tool in turn, PAIRS times, alternating which goes first, and prints the median of
# each pair's ratio of wall time (the second tool's to the first's; below 1: the second is
# faster) and each tool's median peak memory.
#
# Usage: scripts/perf-compare.sh FIRST_TOOL SECOND_TOOL [COUNT] [PAIRS]   (5000 presets, 7 pairs)
# presetgen comes from the bench preset's build/bench, built when missing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
first=$(realpath "$1")
second=$(realpath "$2")
count=${3:-5000}
pairs=${4:-7}

(cd "$root" && scripts/setup.sh bench time)
if [ ! -x "$build/presetgen/presetgen" ]; then
    (cd "$root" && cmake --preset bench >/dev/null &&
        cmake --build --preset bench -j "$(nproc)" --target presetgen >/dev/null)
fi
folder=${PERF_FOLDER:-/dev/shm}
mkdir -p "$folder"
work=$(mktemp -d "$folder/presetconv-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
"$build/presetgen/presetgen" "$work/in" "$count"

median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
# Wall seconds and peak memory (KiB) of one batch, as "seconds kib".
batch() {
    rm -rf "$work/out"
    sync
    /usr/bin/time -f '%e %M' -o "$work/time" "$1" convert --to all -o "$work/out" -j 1 -q \
        "$work/in" >/dev/null
    cat "$work/time"
}

ratios=() first_kib=() second_kib=() first_s=() second_s=()
for ((p = 0; p < pairs; p++)); do
    if ((p % 2 == 0)); then
        read -r a ak < <(batch "$first")
        read -r b bk < <(batch "$second")
    else
        read -r b bk < <(batch "$second")
        read -r a ak < <(batch "$first")
    fi
    first_s+=("$a") second_s+=("$b") first_kib+=("$ak") second_kib+=("$bk")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b / a }')")
done
echo "== $count presets to three products, presetconv convert -j 1, $pairs pairs, in $work"
printf '  first:  %s s median (runs: %s), peak %s KiB\n' "$(median "${first_s[@]}")" \
    "${first_s[*]}" "$(median "${first_kib[@]}")"
printf '  second: %s s median (runs: %s), peak %s KiB\n' "$(median "${second_s[@]}")" \
    "${second_s[*]}" "$(median "${second_kib[@]}")"
printf '  second / first: %s (median of the pairs'"'"' ratios: %s)\n' "$(median "${ratios[@]}")" \
    "${ratios[*]}"
