#!/usr/bin/env bash
# The main paths of presetconv.exe under Wine, one row each: the plain form (its copies the
# host library's, byte for byte), a folder tree converted with -o and again, names that differ
# only in case, the record of the outputs (a copy no source, a file not made here kept), the
# progress bar in a console, info, info --json, check, explain and the exit
# statuses, ports and send with no MIDI port, with drive-letter and backslash paths, names in
# and outside the ANSI code page, and runs ended by Ctrl-C and from outside, which leave no
# temporary file.
# Usage: run-table.sh TOOL.EXE HOST_COPIES_FOLDER   (Wine's prefix in WINEPREFIX)
set -euo pipefail
tool=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
host_copies=$2
root=$(cd "$(dirname "$0")/../.." && pwd)

# The work folder on drive C:, spelt with backslashes; the same folder on the host.
drive_c=$WINEPREFIX/drive_c
work=$drive_c/presetconv-tool
win='C:\presetconv-tool'
rm -rf "$work"
mkdir -p "$work/lib/live" "$work/lib/studio"
cp "$root/examples/studio-hall.vxa" "$work/hall.vxa"
cp "$root/examples/stage-lead.vxb" "$work/lib/live/song.vxb"
cp "$root/examples/stage-lead.vxb" "$work/lib/studio/song.vxb"
# Names in UTF-8, as Wine names host files and as the tool's code page spells them: one the ANSI
# code page holds too, and ones outside it.
cp "$root/examples/ambient-pad.vxc" "$work/lib/Café.vxc"
mkdir -p "$work/Łódź" "$work/日本語 Bank"
cp "$root/examples/stage-lead.vxb" "$work/Łódź/Ślad.vxb"
cp "$root/examples/studio-hall.vxa" "$work/日本語 Bank/夜 Hall.vxa"
head -c 100 "$root/examples/studio-hall.vxa" >"$work/damaged.vxa"
# Names that differ only in case are one name here: one sound in two products.
mkdir -p "$work/case"
cp "$root/examples/studio-hall.vxa" "$work/case/Pad.vxa"
cp "$root/examples/ambient-pad.vxc" "$work/case/pad.vxc"

said_file=$drive_c/presetconv-tool-said
passed=0
failed=0
# row NAME STATUS TEXT ARGS...: the tool's exit status, and TEXT (an extended regular
# expression) in what it says, standard output and error together, in UTF-8.
row() {
    local name=$1 status=$2 text=$3
    shift 3
    local said actual=0
    (cd "$work" && wine "$tool" "$@" </dev/null >"$said_file" 2>&1) || actual=$?
    said=$(tr -d '\r' <"$said_file")
    if [ "$actual" -eq "$status" ] && grep -Eq -- "$text" <<<"$said"; then
        passed=$((passed + 1))
    else
        echo "FAILED $name: status $actual (expected $status), said:"
        sed 's/^/    /' <<<"$said"
        failed=$((failed + 1))
    fi
}
# same NAME FILE FILE: the two files hold the same bytes.
same() {
    if cmp -s "$2" "$3"; then
        passed=$((passed + 1))
    else
        echo "FAILED $1: $2 differs from $3"
        failed=$((failed + 1))
    fi
}

mkdir -p "$work/out"
row plain-form 0 'out\\hall\.vxb: written, for 0x57' "$win\\hall.vxa" 'out\hall.vxb' "$win\\out\\hall.vxc"
row plain-form-replaces 0 'hall\.vxb: replaced' 'hall.vxa' 'out\hall.vxb'
same plain-form-0x57 "$work/out/hall.vxb" "$host_copies/studio-hall.vxb"
same plain-form-0x5A "$work/out/hall.vxc" "$host_copies/studio-hall.vxc"

row tree 0 '6 outputs of 3 presets: 6 written' convert --to vxa,vxd -o "$win\\tree" "$win\\lib"
for output in live/song.vxa live/song.vxd studio/song.vxa Café.vxa; do
    [ -e "$work/tree/$output" ] && passed=$((passed + 1)) ||
        { echo "FAILED tree: $output is missing"; failed=$((failed + 1)); }
done
row tree-again 0 'up to date: every output exists' convert --to vxa,vxd -o "$win\\tree" 'lib'
row tree-ansi-name 0 'lib\\Café\.vxc -> Z:\\nowhere\\Café\.vxb: would be written' \
    convert --to vxb -n -o 'Z:\nowhere' 'lib'

row tree-one-sound 0 'skipped: its source could be case\\[Pp]ad\.vx[ac] or case\\[Pp]ad\.vx[ac]' \
    convert --to vxb 'case'

# The record of the outputs, on Windows: a second run in place is up to date, a copy the tool
# made is never a source, and a file it did not make is kept, as NAME~ when replaced.
cp -r "$work/lib" "$work/own"
row in-place 0 '9 outputs of 3 presets: 9 written' convert --to all 'own'
row in-place-again 0 'up to date: every output exists \(9 outputs of 3 presets\)' convert --to all 'own'
row copy-is-no-source 0 "own\\\\live\\\\song\.vxa: skipped: it is presetconv's copy of own\\\\live\\\\song\.vxb" \
    convert --to vxc 'own\live\song.vxa'
mkdir -p "$work/keep"
cp "$root/examples/studio-hall.vxa" "$work/keep/k.vxa"
printf 'mine' >"$work/keep/k.vxb"
row not-made-here 0 'it exists, and presetconv did not make it' convert --to vxb 'keep\k.vxa'
row replace-others 0 'keep\\k\.vxb: replaced, for 0x57 \(\.vxb\); the old file is kept as keep\\k\.vxb~' \
    convert --to vxb --replace-others 'keep\k.vxa'
same replace-others-kept "$work/keep/k.vxb~" <(printf 'mine')
same replace-others-bytes "$work/keep/k.vxb" "$host_copies/studio-hall.vxb"

# The progress bar in a console: the tool run in a terminal of its own, script's, whose output
# Wine draws with cursor movements, taken out here.
if ! script -qec true /dev/null </dev/null >/dev/null 2>&1; then
    echo "skipped progress-bar: this machine gives no terminal to run in"
elif (cd "$work" && TERM=xterm script -qec "wine '$tool' convert --to all -n lib" /dev/null \
    </dev/null >"$said_file" 2>&1) &&
    sed 's/\x1b\[[?0-9;]*[A-Za-z]//g' "$said_file" | grep -Eq '\[#{30}\] ?3/3 ?files'; then
    passed=$((passed + 1))
else
    echo "FAILED progress-bar: no full bar in the console, said:"
    sed 's/\x1b\[[?0-9;]*[A-Za-z]//g; s/^/    /' "$said_file"
    failed=$((failed + 1))
fi

row non-ansi-plain 0 'Łódź\\Ślad\.vxa: written, for 0x56' 'Łódź\Ślad.vxb' "$win\\Łódź\\Ślad.vxa"
same non-ansi-plain-bytes "$work/Łódź/Ślad.vxa" "$host_copies/stage-lead.vxa"
row one-separator 0 \
    '^C:\\presetconv-tool\\日本語 Bank\\夜 Hall\.vxa -> C:\\presetconv-tool\\out\\夜 Hall\.vxb: would' \
    convert --to vxb -n -o 'C:/presetconv-tool/out' 'C:/presetconv-tool/日本語 Bank'
row non-ansi-tree 0 '3 outputs of 1 preset: 3 written' convert --to all '日本語 Bank'
for extension in vxb vxc vxd; do
    same "non-ansi-tree-$extension" "$work/日本語 Bank/夜 Hall.$extension" \
        "$host_copies/studio-hall.$extension"
done
row non-ansi-info 0 'product: +0x57' info 'Łódź\Ślad.vxb'

row info 0 'product: +0x56 \(\.vxa\)' info "$win\\hall.vxa"
row info-json 0 '"hex": "0x56"' info --json 'hall.vxa'
row info-json-failure 1 '"error": "is not a valid preset file' info --json 'hall.vxa' 'damaged.vxa'
tr -d '\r' <"$said_file" | python3 -m json.tool >/dev/null && passed=$((passed + 1)) ||
    { echo "FAILED info-json: not JSON"; failed=$((failed + 1)); }
row check 0 'hall\.vxa: OK \(0x56' check "$win\\hall.vxa"
row check-folder-ansi-name 0 'lib\\Café\.vxc: OK \(0x5A' check 'lib'
row info-json-utf8-path 0 '"file": "lib\\\\Café\.vxc"' info --json 'lib'
row check-damaged 1 'INVALID: .*\(message [0-9] of 9, from byte [0-9]+\)' check 'damaged.vxa'
row explain 0 'product: 0x56 \(\.vxa\) -> 0x57 \(\.vxb\)' explain "$win\\hall.vxa" --to vxb
# Wine has no MIDI here: the Windows API starts and finds no port. Wine's ALSA driver, which
# finds no sequencer to open, is set aside: now and then it crashes the wine process as it ends.
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f </dev/null >/dev/null 2>&1
row ports 0 'No MIDI port exists' ports
row ports-api 0 'MIDI API: windows' ports
row send-nowhere 1 "no MIDI output port is named 'UM-ONE'" send --port UM-ONE 'hall.vxa'

row status-help 0 'Exit status:' --help
row status-typo 2 "unknown command 'chek'; did you mean 'check'\?" chek 'hall.vxa'
row status-usage 2 "presetconv: --jobs must be 1 or more" convert --to all -j 0 'hall.vxa'
row status-missing 1 'missing\.vxa: cannot be opened' "$win\\missing.vxa" 'out\x.vxb'


# interrupted NAME SIGNAL: a run that replaces many outputs, caught while a temporary file is
# there (the process stopped as soon as one is seen), then sent SIGNAL, which Wine delivers
# as the console's event (SIGINT as Ctrl-C). The run must end there, leaving no temporary file.
# A console's closing Wine cannot deliver: it ends the process by SIGHUP without the event;
# Windows gives the closing the Ctrl-C's handling.
mkdir -p "$work/many"
for number in $(seq 300); do
    cp "$root/examples/studio-hall.vxa" "$work/many/hall $number.vxa"
done
(cd "$work" && wine "$tool" convert -q --to all many </dev/null >/dev/null 2>&1)
interrupted() {
    local name=$1 signal=$2 pid temporaries=() caught=
    (cd "$work" && exec wine "$tool" convert -q --force --from vxa --to all -j 1 many \
        </dev/null >"$said_file" 2>&1) &
    pid=$!
    shopt -s nullglob
    while [ -z "$caught" ] && kill -0 "$pid" 2>/dev/null; do
        temporaries=("$work"/many/.*.tmp)
        [ ${#temporaries[@]} -gt 0 ] || continue
        kill -STOP "$pid"
        temporaries=("$work"/many/.*.tmp)
        [ ${#temporaries[@]} -gt 0 ] && caught=${temporaries[0]} || kill -CONT "$pid"
    done
    [ -z "$caught" ] || { kill "-$signal" "$pid" && kill -CONT "$pid"; }
    wait "$pid" 2>/dev/null || true
    # The files a process left open are closed by Wine's server, which ends once that is done.
    wineserver -w
    temporaries=("$work"/many/.*.tmp)
    shopt -u nullglob
    if [ -n "$caught" ] && [ ${#temporaries[@]} -eq 0 ] && ! grep -q 'outputs of' "$said_file"; then
        passed=$((passed + 1))
    else
        echo "FAILED $name: caught with '${caught:-no temporary file}', left: ${temporaries[*]}"
        failed=$((failed + 1))
    fi
}
interrupted ctrl-c-mid-write INT
rm -rf "$work" "$said_file"
echo "presetconv.exe under Wine: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
