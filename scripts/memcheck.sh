#!/usr/bin/env bash
# Builds the tests with the default preset (RelWithDebInfo, build/default: the build of the
# README's test command) and runs every test program once under valgrind's memcheck, all of them
# at once: any memory error or leak fails the script. The tool's tests trace the presetconv processes they start, but not the shell
# and Python helpers they run; the soak converts 200 presets instead of 2000, which under
# valgrind would take minutes.
# Usage: scripts/memcheck.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh memcheck

build=build/default
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
mkdir -p "$build/logs"

# The tool's tests run some of it as an unprivileged user, whose valgrind must read the
# suppressions too: a checkout may lie in a folder only its owner can enter.
suppressions=$(mktemp -d)
trap 'rm -rf "$suppressions"' EXIT
chmod 0755 "$suppressions"
install -m 0644 scripts/memcheck.supp "$suppressions/memcheck.supp"
valgrind=(valgrind -q --error-exitcode=99 --leak-check=full --num-callers=30
          --child-silent-after-fork=yes --suppressions="$suppressions/memcheck.supp")
export PRESETCONV_SOAK_PRESETS=200
mapfile -t programs < <(find "$build/tests" -name '*_tests' -type f -executable | sort)
pids=()
for program in "${programs[@]}"; do
    name=$(basename "$program")
    options=()
    [ "$name" = presetconv_tool_tests ] &&
        options=(--trace-children=yes "--trace-children-skip=*python*,*/sh,*bash")
    "${valgrind[@]}" "${options[@]}" "$program" </dev/null >"$build/logs/$name.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!programs[@]}"; do
    name=$(basename "${programs[$i]}")
    if wait "${pids[$i]}"; then
        echo "$name: clean ($(grep -m1 -oE '[0-9]+ tests? from [0-9]+ test suites? ran' \
            "$build/logs/$name.log" || echo 'no tests'))"
    else
        echo "$name: FAILED (log: $build/logs/$name.log)"
        grep -E '^==[0-9]+==|FAILED' "$build/logs/$name.log" | head -40
        status=1
    fi
done
exit $status
