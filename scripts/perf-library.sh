#!/usr/bin/env bash
# A whole archive: presetconv convert --to all -q -o OUT on generated libraries of 10,000,
# 30,000 and 100,000 presets, in one folder and in folders of 100, in memory (tmpfs, /dev/shm)
# and on the disk (the build folder's file system). For -j 1 and the default -j it tells the
# peak memory (maximum resident set), the wall, user and system time, and the time to the first
# output (the first line of the report, which is written as its output is in place); against
# the floor of the same run, a parallel copy (xargs -P N cp) writing the same number of files
# of the same sizes into the same folders with the same N.
#
# Given a second presetconv (BASELINE, for example main's), each library is converted by it
# too, and the outputs (diff -r) and the report (cmp) of both must be identical.
#
# Usage: scripts/perf-library.sh [BASELINE]
# Builds with the bench preset, in build/bench. PERF_COUNTS gives the sizes
# ("10000 30000 100000"), PERF_FOLDERS the folders to run in ("/dev/shm build/bench/perf-library"),
# PERF_RUNS the runs per figure (1; the minimum is taken), PERF_JOBS the -j values ("1 default";
# each against a copy by as many at once), PERF_TERMINAL=1 times the default -j on a terminal
# too (a pseudo-terminal of script(1): with -q; with the bar and the report; with the bar alone,
# the report thrown away), PERF_TOOL a presetconv to measure in
# place of the one built.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
baseline=${1:-}
counts=(${PERF_COUNTS:-10000 30000 100000})
folders=(${PERF_FOLDERS:-/dev/shm $build/perf-library})
runs=${PERF_RUNS:-1}

(cd "$root" && scripts/setup.sh bench && cmake --preset bench >/dev/null &&
    cmake --build --preset bench -j "$(nproc)" --target presetconv_tool presetgen >/dev/null)
tool=${PERF_TOOL:-$build/PresetConverter/presetconv/presetconv}
# The number of files the tool's default -j converts at a time (the cores, at most 8), which
# the copy's floor takes as its N; PERF_DEFAULT_JOBS for a tool with another default.
default_jobs=${PERF_DEFAULT_JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}

# Prints "peak-MB wall user sys" of a command, by GNU time; its output is thrown away.
measure() {
    local stats
    stats=$(mktemp)
    /usr/bin/time -f '%M %e %U %S' -o "$stats" "$@" >/dev/null 2>&1 || true
    awk '{ printf "%.0f %.2f %.2f %.2f", $1 / 1024, $2, $3, $4 }' "$stats"
    rm -f "$stats"
}
# Seconds from the start of a command to the first line it writes to standard output.
first_line() {
    local start
    start=$(date +%s%N)
    "$@" 2>/dev/null | {
        IFS= read -r _ || true
        awk -v s="$start" -v e="$(date +%s%N)" 'BEGIN { printf "%.2f", (e - s) / 1e9 }'
        cat >/dev/null
    }
}
# The figures of the run with the least wall time.
least() {
    local r line best=
    for ((r = 0; r < runs; r++)); do
        clean
        line=$(measure "$@")
        if [ -z "$best" ] || awk -v a="${line#* }" -v b="${best#* }" \
            'BEGIN { split(a, x, " "); split(b, y, " "); exit !(x[1] < y[1]) }'; then
            best=$line
        fi
    done
    echo "$best"
}
# Every run starts without outputs, and with the disk's earlier writes done.
clean() {
    rm -rf "$work/out" "$work/copy"
    sync
}
# The floor: as many files as the conversion writes, of the sources' sizes, into the folders it
# writes them to (the output folder mirroring the library), by N copies at once, each of 100
# files of one folder. The files to copy are links to the sources, three to a preset, and the
# list of copies is made beforehand.
copy_floor() {
    (cd "$work/floor" && find . -type d -printf "$work/copy/%p\\0" | xargs -0 mkdir -p) &&
        xargs -P "$1" -L 1 sh -c 'exec cp -t "$0" "$@"' <"$work/floor.list"
}
# A library of COUNT presets, in one folder or in folders of 100.
make_library() {
    local count=$1 layout=$2
    rm -rf "$work/lib"
    mkdir -p "$work/lib/presets"
    "$build/presetgen/presetgen" "$work/lib/presets" "$count"
    if [ "$layout" = folders ]; then
        (cd "$work/lib/presets" && ls | awk '{ printf "%04d %s\n", int((NR - 1) / 100), $0 }' |
            awk '{ f[$1] = f[$1] " " $2 } END { for (d in f) print d f[d] }' |
            while read -r folder files; do
                mkdir "../$folder"
                # shellcheck disable=SC2086
                mv $files "../$folder/"
            done)
        rmdir "$work/lib/presets"
    fi
    rm -rf "$work/floor"
    python3 - "$work/lib" "$work/floor" "$work/copy" >"$work/floor.list" <<'LINKS'
import os, sys
lib, floor, copy = sys.argv[1:]
for folder, _, files in os.walk(lib):
    relative = os.path.relpath(folder, lib)
    target = os.path.join(floor, relative)
    os.makedirs(target, exist_ok=True)
    links = []
    for name in files:
        for ending in (".c1", ".c2", ".c3"):
            links.append(os.path.join(target, name + ending))
            os.link(os.path.join(folder, name), links[-1])
    for i in range(0, len(links), 100):
        print(os.path.normpath(os.path.join(copy, relative)), *links[i:i + 100])
LINKS
}

export -f copy_floor
export work
rows=()
for base in "${folders[@]}"; do
    mkdir -p "$base"
    work=$(mktemp -d "$base/presetconv-library-XXXXXX")
    fs=$(df -T "$work" | awk 'NR == 2 { print $2 }')
    for count in "${counts[@]}"; do
        for layout in one folders; do
            make_library "$count" "$layout"
            echo "== $count presets, $layout, in $base ($fs)"
            for jobs in ${PERF_JOBS:-1 default}; do
                if [ "$jobs" = default ]; then
                    jobs_option=() n=$default_jobs
                else
                    jobs_option=(-j "$jobs") n=$jobs
                fi
                convert=("$tool" convert --to all -q "${jobs_option[@]}" -o "$work/out" "$work/lib")
                figures=$(least "${convert[@]}")
                clean
                first=$(first_line "$tool" convert --to all "${jobs_option[@]}" -o "$work/out" \
                    "$work/lib")
                written=$(find "$work/out" -type f ! -name .presetconv-record | wc -l)
                read -r mb wall user sys <<<"$figures"
                read -r _ floor _ <<<"$(least bash -c 'copy_floor "$0"' "$n")"
                copied=$(find "$work/copy" -type f | wc -l)
                ratio=$(awk -v a="$wall" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')
                echo "  -j $jobs: $mb MB, $wall s (user $user, sys $sys), first output" \
                    "$first s, $written files; the floor: $floor s for $copied files by $n"
                rows+=("$(printf '%-6s %7s %-7s %-11s %6s %6s %6s %6s %6s %6s %6s' "$fs" \
                    "$count" "$layout" "$jobs($n)" "$mb" "$wall" "$user" "$sys" "$first" \
                    "$floor" "$ratio")")
            done
            if [ -n "${PERF_TERMINAL:-}" ]; then
                # -q; the bar and the report; the bar alone, the report thrown away.
                quiet=("-q" "" "")
                report=("" "" ">/dev/null")
                terminal=()
                for k in 0 1 2; do
                    clean
                    start=$(date +%s%N)
                    script -qfec "'$tool' convert --to all ${quiet[k]} -o '$work/out' \
                        '$work/lib' ${report[k]}" /dev/null >/dev/null
                    terminal+=("$(awk -v s="$start" -v e="$(date +%s%N)" \
                        'BEGIN { printf "%.2f", (e - s) / 1e9 }')")
                done
                echo "  on a terminal, default -j: -q ${terminal[0]} s; the bar and the report" \
                    "${terminal[1]} s; the bar alone ${terminal[2]} s"
            fi
            if [ -n "$baseline" ]; then
                clean
                "$tool" convert --to all -o "$work/out" "$work/lib" >"$work/report.txt" \
                    2>&1 || true
                mv "$work/out" "$work/new"
                "$baseline" convert --to all -o "$work/out" "$work/lib" >"$work/baseline.txt" \
                    2>&1 || true
                # The record of the outputs, which a baseline may not keep, is no output.
                if diff -r -x .presetconv-record "$work/new" "$work/out" >/dev/null &&
                    cmp -s "$work/report.txt" "$work/baseline.txt"; then
                    echo "  outputs and report identical to the baseline's"
                else
                    echo "  OUTPUTS OR REPORT DIFFER FROM THE BASELINE'S" >&2
                    exit 1
                fi
                rm -rf "$work/new"
            fi
        done
    done
    clean
    rm -rf "$work"
done

echo
echo "== summary: peak MB, seconds; floor: xargs -P N cp of as many files into the same folders"
printf '%-6s %7s %-7s %-11s %6s %6s %6s %6s %6s %6s %6s\n' fs presets layout "-j(N)" MB wall \
    user sys first floor ratio
printf '%s\n' "${rows[@]}"
