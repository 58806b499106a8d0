#!/usr/bin/env bash
# presetconv's MIDI commands for real, over a JACK server with the dummy driver, which needs no
# sound hardware, and the JACK API, against a test receiver and sender (tests/midi) that stand for
# a unit. Each case below is one thing a musician meets: what the tool says, its status, and that
# nothing is lost or said sent that was not. ports: the ports, in text and JSON, the libraries'
# lines kept off the terminal, and runs beside another server's. send: every byte of every
# message in order, the pause at the receiver at the pace of a cable, and the refusals (a damaged
# file, a message over the limit, bytes MIDI cannot carry, a missing port) with nothing sent; a
# connection broken, a port replaced, Ctrl-C, each said with what was sent. receive: a dump into a
# file and a folder, several presets, foreign SysEx before a dump, a restarted dump, the output
# checked before the port, a long name, a wrong ending, the port going and coming back, and the
# failures (a dump cut short or damaged, a timeout, a missing port), each with its message and
# nothing lost. Installs what it needs; starts and stops its own servers.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh midi

# The default build's tool, presetgen and the test peers.
build=build/default
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}" --target presetconv_tool \
    midi_test_receiver midi_test_sender midi_test_preset presetgen >/dev/null
tool=$root/$build/PresetConverter/presetconv/presetconv
receiver=$root/$build/tests/midi/midi_test_receiver
sender=$root/$build/tests/midi/midi_test_sender
make_preset=$root/$build/tests/midi/midi_test_preset

work=$(mktemp -d)
# Servers of this run's own, which the JACK clients find by these names, and peers named for
# this run: JACK gives two clients of one name on two servers one socket.
server=presetconv-test-$$
export JACK_DEFAULT_SERVER=$server JACK_NO_AUDIO_RESERVATION=1
unit=midi-test-$$
source_client=midi-source-$$
# The server's period, 256 frames at 48 kHz. The server passes a message on at the next period,
# and on a busy machine the receiver's own cycle may come up to a period late too: what the
# receiver sees of a gap may be up to two periods short.
period_ms=5.4
late_ms=$(awk -v p="$period_ms" 'BEGIN { print 2 * p }')
peers=()
servers=()
cleanup() {
    for pid in "${peers[@]}" "${servers[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 10 s for a command to succeed.
wait_for() {
    for _ in $(seq 100); do
        if "$@" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    echo "timed out waiting for: $*"
    return 1
}

start_server() { # name
    JACK_DEFAULT_SERVER=$1 jackd -n "$1" --no-realtime -d dummy -r 48000 -p 256 \
        >"$work/$1.log" 2>&1 &
    servers+=($!)
    wait_for env JACK_DEFAULT_SERVER="$1" "$tool" ports --api jack ||
        { cat "$work/$1.log"; exit 1; }
}
start_server "$server"

passed=0
failed=0
check() { # name, then a test command
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        failed=$((failed + 1))
    fi
}
contains() { grep -qF -- "$2" "$1"; }
lacks() { ! grep -qF -- "$2" "$1"; }
# Every line of the file is the tool's own: no library's line reaches the terminal.
own_lines() { ! grep -v '^presetconv: ' "$1"; }
at_least() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }

# The receiver runs until stopped; stop_receiver leaves what it got in $work/NAME.bytes and its
# counts in $work/NAME.counts.
start_receiver() {
    "$receiver" "$unit:$1" "$work/$1.bytes" "$work/$1.ready" >"$work/$1.counts" &
    receiver_pid=$!
    peers+=("$receiver_pid")
    wait_for test -e "$work/$1.ready"
}
stop_receiver() {
    kill -TERM "$receiver_pid"
    wait "$receiver_pid"
}
count_of() { # name, what
    awk -v what="$2" '$1 == what { print $2 }' "$work/$1.counts"
}
status_of() { cat "$work/$1.status"; }

# Runs send in the background into $work/NAME.out, .err and .status.
send_in_background() { # name, then send's arguments
    local name=$1
    shift
    timeout 120 "$tool" send --api jack --port "$unit:$name" "$@" >"$work/$name.out" \
        2>"$work/$name.err" &
    send_pid=$!
}
finish_send() { # name
    local status=0
    wait "$send_pid" || status=$?
    echo "$status" >"$work/$1.status"
}

# Starts a test sender with the items it sends once receive waits.
start_sender() { # name, items
    local name=$1
    shift
    "$sender" "$source_client:$name" "$work/$name.go" "$@" &
    sender_pid=$!
    peers+=("$sender_pid")
    wait_for sh -c "'$tool' ports --api jack | grep -qF '$source_client:$name'"
}
# Runs receive in the background; once it says it waits, the sender starts.
# Arguments: the name of the run, the sender's items (one word), then receive's arguments.
receive_dump() {
    local name=$1 items=$2
    shift 2
    # shellcheck disable=SC2086 # the items are words
    start_sender "$name" $items
    timeout 60 "$tool" receive --api jack --port "$source_client:$name" "$@" \
        >"$work/$name.out" 2>"$work/$name.err" &
    local tool_pid=$!
    wait_for grep -q 'waiting' "$work/$name.err" || true
    touch "$work/$name.go"
    local status=0
    wait "$tool_pid" || status=$?
    wait "$sender_pid" || true
    echo "$status" >"$work/$name.status"
}

mkdir -p "$work/presets"
cp examples/*.vx[abcd] "$work/presets/"
examples=(examples/ambient-pad.vxc examples/clean-chorus.vxd examples/stage-lead.vxb
    examples/studio-hall.vxa)

echo "== ports"
start_receiver ports
"$tool" ports --api jack >"$work/ports.out"
check "ports lists the receiver's input as an output port" contains "$work/ports.out" \
    "'$unit:ports'"
"$tool" ports --api jack --json >"$work/ports.json"
check "ports --json lists it too" python3 -c "
import json, sys
ports = json.load(open(sys.argv[1]))
assert ports[0]['api'] == 'jack' and '$unit:ports' in ports[0]['outputs'], ports" \
    "$work/ports.json"
stop_receiver >/dev/null
status=0
JACK_DEFAULT_SERVER=no-such-server-$$ "$tool" ports --api jack 2>"$work/noserver.err" ||
    status=$?
check "no server: status 1" test "$status" -eq 1
check "no server: libjack's lines kept off the terminal" own_lines "$work/noserver.err"
check "no server: the tool says why, and which API to try" contains "$work/noserver.err" \
    "the jack MIDI system cannot be used: no JACK server can be reached (Cannot connect to server socket"
check "no server: the API to try" contains "$work/noserver.err" "can also use --api alsa"
if [ ! -e /dev/snd/seq ]; then
    status=0
    JACK_DEFAULT_SERVER=no-such-server-$$ "$tool" ports 2>"$work/nothing.err" || status=$?
    check "no ALSA sequencer, no server: status 1" test "$status" -eq 1
    check "no ALSA sequencer, no server: alsa-lib's and libjack's lines kept off the terminal" \
        own_lines "$work/nothing.err"
    check "no ALSA sequencer, no server: the APIs tried" contains "$work/nothing.err" \
        "no MIDI system could be used: tried alsa, jack"
    status=0
    "$tool" ports >"$work/fallback.out" 2>"$work/fallback.err" || status=$?
    check "no ALSA sequencer: ports goes on to JACK's" sh -c "[ $status -eq 0 ] &&
        grep -qF 'MIDI API: jack' '$work/fallback.out' &&
        grep -qF 'Input ports (receive --api jack --port):' '$work/fallback.out'"
fi
# Another server, and runs of ports on both at once: each run's JACK client has a name, and so
# a socket, of its own.
start_server "$server-beside"
beside_failures() {
    local failures=0
    for _ in $(seq 100); do
        JACK_DEFAULT_SERVER=$1 "$tool" ports --api jack >/dev/null 2>"$work/$1.err" ||
            failures=$((failures + 1))
        [ ! -s "$work/$1.err" ] || failures=$((failures + 1))
    done
    echo "$failures" >"$work/$1.failures"
}
beside_failures "$server" &
beside_pid=$!
beside_failures "$server-beside"
wait "$beside_pid"
check "100 ports runs on each of two servers at once: none fails" \
    test "$(cat "$work/$server.failures")$(cat "$work/$server-beside.failures")" = 00
kill "${servers[1]}"

echo "== send: the examples and generated presets"
# Presets as units hold them, small: every message leaves at a cable's pace.
"$root/$build/presetgen/presetgen" --examples examples "$work/presets" 8 >/dev/null
files=("$work"/presets/*)
start_receiver send
timeout 120 "$tool" send --api jack --port "$unit:send" --delay 5 "${files[@]}" \
    >"$work/send.out"
stop_receiver
cat "${files[@]}" >"$work/send.expected"
check "send delivers every byte in order" cmp "$work/send.expected" "$work/send.bytes"
check "send sends each message whole, as one" test "$(count_of send sysex)" -eq $((9 * ${#files[@]}))
check "send sends nothing else" test "$(count_of send messages)" -eq $((9 * ${#files[@]}))
check "send says what it sent" test "$(grep -c ": sent .* to .$unit:send.$" "$work/send.out")" \
    -eq ${#files[@]}
mkdir -p "$work/folder"
cp examples/*.vx[abcd] "$work/folder/"
start_receiver folder
"$tool" send --api jack --port "$unit:folder" --delay 5 "$work/folder" >"$work/folder.out"
stop_receiver
cat "$work"/folder/* >"$work/folder.expected"
check "send FOLDER: its presets in the tool's order" cmp "$work/folder.expected" \
    "$work/folder.bytes"

echo "== send: the pause at the receiver"
# The gap a cable would show between one message's end and the next one's start: never below
# the delay, beyond what the server's periods make a message late (late_ms).
for delay in 50 0; do
    start_receiver "gaps$delay"
    if [ "$delay" = 50 ]; then
        "$tool" send --api jack --port "$unit:gaps$delay" "${examples[@]:0:3}" >/dev/null
    else
        "$tool" send --api jack --port "$unit:gaps$delay" --delay 0 "${examples[@]:0:3}" >/dev/null
    fi
    stop_receiver
    gap=$(count_of "gaps$delay" min-gap-ms)
    check "the pause at --delay $delay: at least $delay ms less $late_ms (the shortest: $gap ms)" \
        at_least "$gap" "$(awk -v d="$delay" -v l="$late_ms" 'BEGIN { print d - l }')"
done

echo "== send: what is refused before anything is sent"
cp examples/stage-lead.vxb "$work/damaged.vxb"
printf '\x11' | dd of="$work/damaged.vxb" bs=1 seek=20 conv=notrunc 2>/dev/null
# Valid, but with a byte MIDI cannot carry inside every message: the device ID 0xA0, its
# checksum mended.
python3 - examples/stage-lead.vxb "$work/high-device.vxb" <<'EOF'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
out, start = bytearray(), 0
for end in [i for i, b in enumerate(data) if b == 0xF7]:
    message, start = data[start:end + 1], end + 1
    message[-2] ^= (message[4] ^ 0xA0) & 0x7F
    message[4] = 0xA0
    out += message
open(sys.argv[2], "wb").write(out)
EOF
# Its third message is 17,414 bytes: more than JACK passes in one.
"$root/$build/presetgen/presetgen" --examples examples --bytes 70000 "$work/large.vxb" >/dev/null
refused() { # name, the file, the message
    start_receiver "$1"
    local status=0
    "$tool" send --api jack --port "$unit:$1" examples/studio-hall.vxa "$2" >/dev/null \
        2>"$work/$1.err" || status=$?
    stop_receiver
    check "$1: status 1" test "$status" -eq 1
    check "$1: said" contains "$work/$1.err" "$3"
    check "$1: nothing sent" test "$(count_of "$1" messages)" -eq 0
}
refused damaged "$work/damaged.vxb" \
    "damaged.vxb: is not a valid preset file: A SysEx message contains corrupt data (message 1 of 9"
refused high "$work/high-device.vxb" \
    "high-device.vxb: cannot travel over MIDI: message 1 of 9 holds 0xA0 at byte 4, its device ID"
refused large "$work/large.vxb" \
    "large.vxb: message 3 of 9 is 17409 bytes long, and the jack MIDI API passes at most 16379 bytes"
"$tool" check "$work/high-device.vxb" >"$work/high.check"
check "bytes above 0x7F: check warns" contains "$work/high.check" "WARNING: cannot travel over MIDI"
status=0
"$tool" send --api jack --port no-such-port examples/studio-hall.vxa 2>"$work/missing.err" ||
    status=$?
check "a missing output port: status 1" test "$status" -eq 1
check "a missing output port: said" contains "$work/missing.err" \
    "no MIDI output port is named 'no-such-port'"

echo "== send: the connection broken, the port replaced, Ctrl-C"
# What was said sent arrived whole: the receiver's bytes begin with those files, in order.
said_sent_arrived() { # name
    : >"$work/$1.said"
    while IFS= read -r line; do
        cat "${line%%: sent *}" >>"$work/$1.said"
    done <"$work/$1.out"
    cmp -s "$work/$1.said" <(head -c "$(stat -c %s "$work/$1.said")" "$work/$1.bytes")
}
start_receiver broken
send_in_background broken --delay 100 "${examples[@]}"
wait_for grep -q ': sent ' "$work/broken.out"
ours=$(jack_lsp -c "$unit:broken" | sed -n 's/^   //p' | head -n 1)
jack_disconnect "$ours" "$unit:broken"
finish_send broken
stop_receiver >/dev/null
check "a connection broken: status 1" test "$(status_of broken)" -eq 1
check "a connection broken: said, with the preset cut" contains "$work/broken.err" \
    "MIDI output port '$unit:broken' is no longer connected"
check "a connection broken: what was said sent arrived whole" said_sent_arrived broken
check "a connection broken: not all said sent" test "$(grep -c ': sent ' "$work/broken.out")" -lt 4

start_receiver replaced
send_in_background replaced --delay 100 "${examples[@]}"
wait_for grep -q ': sent ' "$work/replaced.out"
stop_receiver >/dev/null
mv "$work/replaced.bytes" "$work/replaced-first.bytes"
start_receiver replaced
finish_send replaced
stop_receiver >/dev/null
check "a port replaced: status 1" test "$(status_of replaced)" -eq 1
check "a port replaced: said" contains "$work/replaced.err" \
    "MIDI output port '$unit:replaced' is no longer connected"
check "a port replaced: the new port got nothing" test "$(count_of replaced messages)" -eq 0
mv "$work/replaced-first.bytes" "$work/replaced.bytes"
check "a port replaced: what was said sent arrived whole" said_sent_arrived replaced

start_receiver interrupted
send_in_background interrupted --delay 100 "${examples[@]}"
wait_for grep -q ': sent ' "$work/interrupted.out"
kill -INT "$send_pid"
finish_send interrupted
stop_receiver >/dev/null
check "Ctrl-C: ends as the signal does" test "$(status_of interrupted)" -eq 130
check "Ctrl-C: says which preset was cut" grep -qE \
    "^presetconv: stopped: .* (was cut after [1-9] of its 9 messages|was not sent)" \
    "$work/interrupted.err"
check "Ctrl-C: what was said sent arrived whole" said_sent_arrived interrupted

echo "== receive"
mkdir -p "$work/into"
receive_dump folder examples/stage-lead.vxb --timeout 20 --count 1 -o "$work/into"
check "into a folder: status 0" test "$(status_of folder)" -eq 0
check "into a folder: the very preset, named by its name" \
    cmp examples/stage-lead.vxb "$work/into/Stage Lead.vxb"
receive_dump again examples/stage-lead.vxb --timeout 20 --count 1 -o "$work/into"
check "the same preset again: status 0" test "$(status_of again)" -eq 0
check "the same preset again: kept beside the first" \
    cmp examples/stage-lead.vxb "$work/into/Stage Lead (2).vxb"
check "the same preset again: said" contains "$work/again.out" "Stage Lead.vxb is there already"
receive_dump file examples/ambient-pad.vxc --timeout 20 -o "$work/received.vxc"
check "into a file: status 0" test "$(status_of file)" -eq 0
check "into a file: the very preset" cmp examples/ambient-pad.vxc "$work/received.vxc"
check "receive says what it received" contains "$work/file.out" "received 'Ambient Pad'"

mkdir -p "$work/several"
receive_dump several "examples/stage-lead.vxb examples/ambient-pad.vxc examples/stage-lead.vxb" \
    --timeout 20 --count 3 -o "$work/several"
check "several presets into a folder: status 0" test "$(status_of several)" -eq 0
check "several presets into a folder: each kept" sh -c "
    cmp -s examples/stage-lead.vxb '$work/several/Stage Lead.vxb' &&
    cmp -s examples/ambient-pad.vxc '$work/several/Ambient Pad.vxc' &&
    cmp -s examples/stage-lead.vxb '$work/several/Stage Lead (2).vxb'"
receive_dump severalfile "examples/stage-lead.vxb examples/ambient-pad.vxc" --timeout 20 \
    -o "$work/first.vxb"
check "several presets into a file: status 1" test "$(status_of severalfile)" -eq 1
check "several presets into a file: the first kept" cmp examples/stage-lead.vxb "$work/first.vxb"
check "several presets into a file: the later one said not kept" contains \
    "$work/severalfile.err" "another preset began to arrive after it, and is not kept"

mkdir -p "$work/foreign"
receive_dump foreign "identity examples/stage-lead.vxb" --timeout 20 --count 1 -o "$work/foreign"
check "foreign SysEx before a dump: passed over, with a note" contains "$work/foreign.err" \
    "passed over a SysEx message of another device (it starts F0 7E 00 06 02 43 00)"
check "foreign SysEx before a dump: the dump kept" \
    cmp examples/stage-lead.vxb "$work/foreign/Stage Lead.vxb"
receive_dump restarted "examples/stage-lead.vxb:4 examples/stage-lead.vxb" --timeout 20 \
    -o "$work/restarted.vxb"
check "a restarted dump: said" contains "$work/restarted.err" \
    "the dump started again after 4 of its 9 messages"
check "a restarted dump: the whole of it kept" cmp examples/stage-lead.vxb "$work/restarted.vxb"

# A name longer than a file system takes, in characters of two bytes in UTF-8.
"$make_preset" "$(printf 'Pad \xe9%.0s' $(seq 150))" "$work/long-name.vxb"
mkdir -p "$work/long"
receive_dump long "$work/long-name.vxb" --timeout 20 --count 1 -o "$work/long"
check "a long name: status 0" test "$(status_of long)" -eq 0
check "a long name: kept under a name the file system takes" sh -c "
    [ \$(ls '$work/long' | wc -l) -eq 1 ] && cmp -s '$work/long-name.vxb' '$work/long'/*.vxb &&
    [ \$(ls '$work/long' | head -n 1 | wc -c) -le 256 ]"

receive_dump wrong examples/stage-lead.vxb --timeout 20 -o "$work/wrong.vxa"
check "a wrong ending: status 1" test "$(status_of wrong)" -eq 1
check "a wrong ending: said, with the right one" contains "$work/wrong.err" \
    "wrong.vxa: its ending names 0x56 (.vxa), but it holds a 0x57 (.vxb) preset; the dump is kept as $work/wrong.vxb"
check "a wrong ending: nothing under it, the dump under the right one" sh -c "
    [ ! -e '$work/wrong.vxa' ] && cmp -s examples/stage-lead.vxb '$work/wrong.vxb'"

echo "== receive: the output checked before the port"
for output in "$work/missing/x.vxb" "$work/presets"/00001-*; do
    status=0
    "$tool" receive --api jack --port no-such-port -o "$output" 2>"$work/early.err" || status=$?
    check "-o $(basename "$output"): refused before the port" sh -c "[ $status -eq 1 ] &&
        ! grep -q 'MIDI input port' '$work/early.err' && grep -q 'nothing was received' \
        '$work/early.err'"
done
status=0
"$tool" receive --api jack --port no-such-port -o "" 2>"$work/empty.err" || status=$?
check "-o '': a usage error" test "$status" -eq 2

echo "== receive: the port going, and coming back"
# Runs receive into NAME.vxb in the background, while the sender sends four messages of a dump
# and then goes.
receive_until_gone() { # name, then receive's arguments
    local name=$1
    shift
    start_sender "$name" examples/stage-lead.vxb:4 hold
    timeout 60 "$tool" receive --api jack --port "$source_client:$name" --timeout 30 "$@" \
        -o "$work/$name.vxb" >"$work/$name.out" 2>"$work/$name.err" &
    tool_pid=$!
    wait_for grep -q 'waiting' "$work/$name.err"
    touch "$work/$name.go"
    sleep 1
    kill "$sender_pid"
    wait "$sender_pid" || true
}
receive_until_gone going
started=$SECONDS
status=0
wait "$tool_pid" || status=$?
check "the port going: status 1" test "$status" -eq 1
check "the port going: said at once, with the dump it cut" sh -c "[ $((SECONDS - started)) -lt 5 ] &&
    grep -qF \"MIDI input port '$source_client:going' went away, or its connection was taken down: the dump stopped after 4 of its 9 messages, and it is not kept\" '$work/going.err'"
check "the port going: nothing written" test ! -e "$work/going.vxb"

receive_until_gone back --reconnect
wait_for grep -q 'for it to come back' "$work/back.err"
rm "$work/back.go"
start_sender back examples/stage-lead.vxb
wait_for grep -q 'is back' "$work/back.err"
touch "$work/back.go"
status=0
wait "$tool_pid" || status=$?
check "the port coming back (--reconnect): status 0" test "$status" -eq 0
check "the port coming back (--reconnect): said" contains "$work/back.err" \
    "MIDI input port '$source_client:back' is back"
check "the port coming back (--reconnect): the dump it sent then kept" \
    cmp examples/stage-lead.vxb "$work/back.vxb"

echo "== receive: an existing file, a dump cut short or damaged, a timeout, Ctrl-C, a missing port"
status=0
"$tool" receive --api jack --port "$source_client" -o "$work/received.vxc" \
    2>"$work/exists.err" || status=$?
check "an existing file: status 1" test "$status" -eq 1
check "an existing file: said" contains "$work/exists.err" "exists already; give --force"
check "an existing file: kept" cmp examples/ambient-pad.vxc "$work/received.vxc"
mkdir -p "$work/cut"
receive_dump cut examples/stage-lead.vxb:6 --timeout 20 -o "$work/cut"
check "a dump cut after six: status 1" test "$(status_of cut)" -eq 1
check "a dump cut after six: said" contains "$work/cut.err" \
    "the dump stopped after 6 of its 9 messages"
check "a dump cut after six: nothing written" test -z "$(ls -A "$work/cut")"
receive_dump damaged "$work/damaged.vxb" --timeout 20 -o "$work/cut"
check "a damaged dump: status 1" test "$(status_of damaged)" -eq 1
check "a damaged dump: check's message" contains "$work/damaged.err" \
    "is not a valid preset file: A SysEx message contains corrupt data (message 1 of 9"
check "a damaged dump: nothing written" test -z "$(ls -A "$work/cut")"
start_sender silent hold
status=0
"$tool" receive --api jack --port "$source_client:silent" --timeout 1 -o "$work/cut/silent.vxb" \
    2>"$work/silent.err" || status=$?
echo "$status" >"$work/silent.status"
kill "$sender_pid" 2>/dev/null || true
wait "$sender_pid" || true
check "a timeout: status 1" test "$(status_of silent)" -eq 1
check "a timeout: said" contains "$work/silent.err" "no preset arrived on MIDI input port"
check "a timeout: nothing written" test -z "$(ls -A "$work/cut")"
start_sender stopped hold
# Through timeout, which passes the signal on: a shell runs a command in the background with
# SIGINT ignored.
timeout 60 "$tool" receive --api jack --port "$source_client:stopped" -o "$work/cut" \
    2>"$work/stopped.err" &
tool_pid=$!
wait_for grep -q 'waiting' "$work/stopped.err"
kill -INT "$tool_pid"
status=0
wait "$tool_pid" || status=$?
kill "$sender_pid" 2>/dev/null || true
wait "$sender_pid" || true
check "Ctrl-C on receive: ends as the signal does, saying so" sh -c "[ $status -eq 130 ] &&
    grep -qF 'presetconv: stopped: no preset was received' '$work/stopped.err'"
status=0
"$tool" receive --api jack --port no-such-port -o "$work/cut" 2>"$work/nowhere.err" || status=$?
check "a missing input port: status 1" test "$status" -eq 1
check "a missing input port: said" contains "$work/nowhere.err" \
    "no MIDI input port is named 'no-such-port'"

echo "midi: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
