#!/usr/bin/env bash
# Time and peak memory against the size of a preset file and against the number of presets;
# both must grow linearly.
#  - File size, 1 KB to 64 MB: a preset whose four raw blocks, which the format does not bound,
#    are grown to make the file that long (presetgen --bytes), converted by presetconv's
#    plain form to the three other products.
#  - Number of presets, 1000 to 10000: variants of the examples converted by presetconv
#    convert -j 1 to the three other products.
# Time is the best of several runs (wall clock, the process's start included), peak memory the
# largest resident size (/usr/bin/time). The
# per-unit columns stay level when growth is linear; the last line of each table compares the
# largest case's per-unit figures with the middle one's.
#
# Usage: scripts/perf-scaling.sh
# Builds with the bench preset, in build/bench. PERF_RUNS gives the runs per figure (3),
# PERF_FOLDER the folder to work in (/dev/shm: memory, so that the disk does not blur the
# figures).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
runs=${PERF_RUNS:-3}
base=${PERF_FOLDER:-/dev/shm}

(cd "$root" && scripts/setup.sh bench time && cmake --preset bench >/dev/null &&
    cmake --build --preset bench -j "$(nproc)" --target presetconv_tool presetgen >/dev/null)
tool=$build/PresetConverter/presetconv/presetconv
generate=$build/presetgen/presetgen

work=$(mktemp -d "$base/presetconv-scaling-XXXXXX")
trap 'rm -rf "$work"' EXIT

# "seconds kilobytes": the best time and the largest peak of the runs of a command, after clean.
measure() {
    local best="" peak=0 r t m start end
    for ((r = 0; r < runs; r++)); do
        rm -rf "$work/out"
        mkdir "$work/out"
        start=$(date +%s%N)
        /usr/bin/time -f '%M' -o "$work/time.txt" "$@" >/dev/null
        end=$(date +%s%N)
        t=$(awk -v d="$((end - start))" 'BEGIN { printf "%.4f", d / 1e9 }')
        read -r m <"$work/time.txt"
        best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (b == "" || a < b) ? a : b }')
        [ "$m" -gt "$peak" ] && peak=$m
    done
    echo "$best $peak"
}

# The largest case's figure per unit against the middle case's.
spread() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

echo "== against file size: one preset converted to 3 products (presetconv SOURCE DEST...)"
read -r _ idle < <(measure "$tool" --help)
printf '%10s %12s %9s %11s %12s %14s\n' "file bytes" "seconds" "us/KB" "peak KB" "above idle" \
    "bytes/file B"
sizes=(1024 16384 262144 1048576 4194304 16777216 67108864)
declare -a time_per mem_per
for size in "${sizes[@]}"; do
    "$generate" --bytes "$size" "$work/source.vxb"
    bytes=$(stat -c %s "$work/source.vxb")
    read -r t m < <(measure "$tool" "$work/source.vxb" "$work/out/copy.vxa" "$work/out/copy.vxc" \
        "$work/out/copy.vxd")
    above=$((m - idle))
    per_kb=$(awk -v t="$t" -v b="$bytes" 'BEGIN { printf "%.2f", t * 1e6 / (b / 1024) }')
    per_byte=$(awk -v a="$above" -v b="$bytes" 'BEGIN { printf "%.2f", a * 1024 / b }')
    time_per+=("$per_kb")
    mem_per+=("$per_byte")
    printf '%10d %12s %9s %11d %12d %14s\n' "$bytes" "$t" "$per_kb" "$m" "$above" "$per_byte"
done
echo "(idle: the tool's peak without a conversion, $idle KB)"
# The small files are dominated by the process's start; the large ones show the growth.
echo "64 MB against 4 MB, per byte: time x$(spread "${time_per[6]}" "${time_per[4]}")," \
    "memory x$(spread "${mem_per[6]}" "${mem_per[4]}")"

echo
echo "== against the number of presets: presetconv convert --to all -j 1, 3 outputs each"
printf '%8s %10s %12s %10s %14s\n' presets seconds "us/preset" "peak KB" "KB/preset"
counts=(1000 2000 5000 10000)
declare -a count_time count_mem
for count in "${counts[@]}"; do
    rm -rf "$work/in"
    mkdir "$work/in"
    "$generate" "$work/in" "$count"
    read -r t m < <(measure "$tool" convert --to all -o "$work/out" -j 1 -q "$work/in")
    per=$(awk -v t="$t" -v n="$count" 'BEGIN { printf "%.1f", t * 1e6 / n }')
    mem=$(awk -v m="$((m - idle))" -v n="$count" 'BEGIN { printf "%.2f", m / n }')
    count_time+=("$per")
    count_mem+=("$mem")
    printf '%8d %10s %12s %10d %14s\n' "$count" "$t" "$per" "$m" "$mem"
done
echo "10000 against 2000, per preset: time x$(spread "${count_time[3]}" "${count_time[1]}")," \
    "memory above idle x$(spread "${count_mem[3]}" "${count_mem[1]}")"
