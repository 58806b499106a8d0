#!/usr/bin/env bash
# Batch throughput against a plain copy: generates presets (variants of the four examples),
# converts each to the three other products with presetconv convert, and in the same run copies
# the same files to three folders with cp, the floor. Prints both times and their ratio, single-
# threaded (-j 1) and with -j at the number of cores, in memory (tmpfs, /dev/shm) and on the
# disk (the build folder's file system). Each time is the median of several runs, each ratio
# the median of the runs' own ratios.
#
# Then tells, from the benchmark of the system's own work for one preset of the batch
# (BM_BatchPresetInMemory: decoding, reading, copying and converting, building and encoding the
# three copies, in memory), how much of each single-threaded batch's time that work takes.
#
# Then, where perf works, profiles one single-threaded conversion of the batch in memory and
# tells how much of its time the system's own code takes (reading and decoding the sources,
# reading the presets, copying and converting them, building and encoding the copies' messages,
# freeing them), how much the kernel (the file system) and how much the rest (the tool, the
# C library).
#
# Usage: scripts/perf-batch.sh [COUNT]   (COUNT presets, 10000 by default)
# Builds with the bench preset, in build/bench. PERF_RUNS gives the runs per figure (3),
# PERF_FOLDERS the folders to run in ("/dev/shm build/bench/perf-batch").
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench
count=${1:-10000}
runs=${PERF_RUNS:-3}
cores=$(nproc)
folders=(${PERF_FOLDERS:-/dev/shm $build/perf-batch})

(cd "$root" && scripts/setup.sh bench python3 && cmake --preset bench >/dev/null &&
    cmake --build --preset bench -j "$(nproc)" \
        --target presetconv_tool presetgen conversion_benchmark >/dev/null)
tool=$build/PresetConverter/presetconv/presetconv

# Seconds that a command takes, to the millisecond.
seconds() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000)) | awk '{ printf "%.3f", $1 / 1000 }'
}
median() {
    printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}
# The median of the ratios of each run's time to the copy's of the same run: a copy and the
# conversions of one run are taken one after the other, so that a machine that slows down or
# speeds up in between changes each run's ratio less than the medians of the times.
run_ratio() {
    local -n times=$1
    local r ratios=()
    for ((r = 0; r < runs; r++)); do
        ratios+=("$(ratio "${times[$r]}" "${copies[$r]}")")
    done
    median "${ratios[@]}"
}

copy_all() {
    local dir
    for dir in "$work/copy1" "$work/copy2" "$work/copy3"; do
        mkdir "$dir"
        cp "$work/in/"* "$dir/"
    done
}
convert_all() {
    "$tool" convert --to all -o "$work/out" -j "$1" -q "$work/in"
}
# Every run starts without outputs, and with the disk's earlier writes done.
clean() {
    rm -rf "$work/out" "$work/copy1" "$work/copy2" "$work/copy3"
    sync
}

summary=()
profile_work=
for base in "${folders[@]}"; do
    mkdir -p "$base"
    work=$(mktemp -d "$base/presetconv-batch-XXXXXX")
    fs=$(df -T "$work" | awk 'NR == 2 { print $2 }')
    mkdir "$work/in"
    "$build/presetgen/presetgen" "$work/in" "$count"
    bytes=$(find "$work/in" -type f -printf '%s\n' | awk '{ n += $1 } END { print n }')
    echo "== $count presets ($bytes bytes) in $base ($fs): 3 copies each"
    copies=() singles=() parallels=()
    for ((r = 0; r < runs; r++)); do
        clean
        copies+=("$(seconds copy_all)")
        clean
        singles+=("$(seconds convert_all 1)")
        clean
        parallels+=("$(seconds convert_all "$cores")")
    done
    written=$(find "$work/out" -type f | wc -l)
    copy=$(median "${copies[@]}")
    single=$(median "${singles[@]}")
    parallel=$(median "${parallels[@]}")
    printf '  cp to three folders         %7s s   (runs: %s)\n' "$copy" "${copies[*]}"
    printf '  presetconv convert -j 1     %7s s   %s x the copy   (runs: %s)\n' "$single" \
        "$(run_ratio singles)" "${singles[*]}"
    printf '  presetconv convert -j %-5s %7s s   %s x the copy   (runs: %s)\n' "$cores" \
        "$parallel" "$(run_ratio parallels)" "${parallels[*]}"
    echo "  files written by the last conversion: $written"
    summary+=("$(printf '%-6s %8s %8s %6s %8s %6s   %s' "$fs" "$copy" "$single" \
        "$(run_ratio singles)" "$parallel" "$(run_ratio parallels)" "$base")")
    if [ -z "$profile_work" ] && [ "$fs" = tmpfs ]; then
        profile_work=$work
    else
        clean
        rm -rf "$work"
    fi
done

echo
echo "== summary (seconds; goals: -j 1 within 1.5 x the copy, -j $cores below it)"
printf '%-6s %8s %8s %6s %8s %6s   %s\n' fs cp "-j 1" ratio "-j $cores" ratio folder
printf '%s\n' "${summary[@]}"

# The benchmark's median time per preset, in microseconds.
own_us=$("$build/bench/conversion_benchmark" --benchmark_filter='^BM_BatchPresetInMemory$' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '$1 ~ /_median$/ { print $2 }')
echo
echo "== the system's own work by the benchmark: $own_us us a preset (BM_BatchPresetInMemory)"
for line in "${summary[@]}"; do
    read -r fs _ single _ <<<"$line"
    awk -v us="$own_us" -v n="$count" -v t="$single" -v fs="$fs" 'BEGIN {
        own = us * n / 1e6
        printf "  %-6s %6.3f s of the -j 1 batch'"'"'s %s s: %4.1f %% (goal: below 10 %%)\n", fs, own, t,
            100 * own / t }'
done

if [ -n "$profile_work" ] && perf record -q -e cpu-clock -o /dev/null true 2>/dev/null; then
    work=$profile_work
    clean
    echo
    echo "== where a single-threaded conversion's time goes (perf record -e cpu-clock, in $work)"
    perf record -q -F 2000 -e cpu-clock --call-graph dwarf,16384 -o "$work/perf.data" \
        "$tool" convert --to all -o "$work/out" -j 1 -q "$work/in" >/dev/null
    perf script -i "$work/perf.data" -F ip,sym,dso 2>/dev/null | python3 -c '
import re, sys
# The system'"'"'s own code: the message file'"'"'s loading, reading and writing of payloads, the
# messages, the preset and its parts. A sample counts as the kernel'"'"'s when it was taken there.
own = re.compile(r"CSysExFile<CQuarnSysExMsg>::(Load|CommitBuffer|DeleteMessages|Read|Write|"
                 r"ReadString|WriteString|ReadSwapped|WriteSwapped|NextMessage|AddMessage)\b|"
                 r"CPreset::|CQuarnSysExMsg::|CSysExMsg::|CFxModule::|CModifier::|"
                 r"CBaseModule::|CKavloContainer::|CProductPair::|ReadParam|WriteParam|"
                 r"ReadFieldByte|WriteFieldByte")
counts = {"own": 0, "kernel": 0, "rest": 0}
frames = []
def take():
    if not frames:
        return
    if "kallsyms" in frames[0]:
        counts["kernel"] += 1
    elif any(own.search(f) for f in frames):
        counts["own"] += 1
    else:
        counts["rest"] += 1
    del frames[:]
for line in sys.stdin:
    if line.strip() and line[0] in " \t":
        frames.append(line)
    else:
        take()
take()
total = sum(counts.values())
names = {"own": "the system'"'"'s own code", "kernel": "the kernel (file system)",
         "rest": "the tool and the C library"}
for key in ("own", "kernel", "rest"):
    print("  %-28s %6.3f s  %5.1f %%" % (names[key], counts[key] / 2000.0,
                                          100.0 * counts[key] / total))
print("  %-28s %6.3f s  (2000 samples a second)" % ("all", total / 2000.0))
'
    clean
    rm -rf "$work"
elif [ -n "$profile_work" ]; then
    clean
    rm -rf "$profile_work"
    echo "(perf cannot sample here: no profile)"
fi
