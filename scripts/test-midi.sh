#!/usr/bin/env bash
# presetconv's MIDI commands for real, over a JACK server with the dummy driver, which needs no
# sound hardware, and the JACK API: ports; send of the examples and generated presets to a test
# receiver (tests/midi), which must get every byte of every message, in order, with the pause
# between messages; receive of a dump from a test sender, with clock, active sensing and notes
# between the messages, which must write the very preset; and the failures (a dump cut short
# or damaged, a timeout, a damaged file to send, a port that does not exist or goes away), each
# with its error and nothing written or sent. Installs what it needs; starts and stops its own
# server.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh midi

# The default build's tool, presetgen and the test peers.
build=build/default
cmake --preset default >/dev/null
cmake --build --preset default -j "${JOBS:-$(nproc)}" \
    --target presetconv_tool midi_test_receiver midi_test_sender presetgen >/dev/null
tool=$root/$build/PresetConverter/presetconv/presetconv
receiver=$root/$build/tests/midi/midi_test_receiver
sender=$root/$build/tests/midi/midi_test_sender

work=$(mktemp -d)
# A server of this run's own, which the JACK clients find by this name.
export JACK_DEFAULT_SERVER=presetconv-test-$$ JACK_NO_AUDIO_RESERVATION=1
peers=()
jackd_pid=
cleanup() {
    for pid in "${peers[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    if [ -n "$jackd_pid" ]; then
        kill "$jackd_pid" 2>/dev/null || true
    fi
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

jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
wait_for "$tool" ports --api jack || { cat "$work/jackd.log"; exit 1; }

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

# The receiver runs until stopped; stop_receiver leaves what it got in $work/NAME.bytes and its
# counts in $work/NAME.counts.
start_receiver() {
    "$receiver" "$1" "$work/$1.bytes" "$work/$1.ready" >"$work/$1.counts" &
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

# Runs receive in the background; once it says it waits, the sender starts the dump.
# Arguments: the name of the run, the preset, the messages to send, then receive's arguments.
receive_dump() {
    local name=$1 preset=$2 count=$3
    shift 3
    "$sender" "$name" "$preset" "$count" "$work/$name.go" &
    local sender_pid=$!
    peers+=("$sender_pid")
    wait_for sh -c "'$tool' ports --api jack | grep -qF 'midi-test-sender:$name'"
    timeout 60 "$tool" receive --api jack --port "midi-test-sender:$name" "$@" \
        >"$work/$name.out" 2>"$work/$name.err" &
    local tool_pid=$!
    wait_for grep -q 'waiting' "$work/$name.err" || true
    touch "$work/$name.go"
    local status=0
    wait "$tool_pid" || status=$?
    wait "$sender_pid" || true
    echo "$status" >"$work/$name.status"
}
status_of() { cat "$work/$1.status"; }

echo "== ports"
start_receiver ports
"$tool" ports --api jack >"$work/ports.out"
check "ports lists the receiver's input as an output port" contains "$work/ports.out" \
    "'midi-test:ports'"
stop_receiver >/dev/null

echo "== send: the examples and generated presets"
mkdir -p "$work/presets"
cp examples/*.vx[abcd] "$work/presets/"
# Presets as units hold them: the server's MIDI buffer takes a message of some kilobytes at most
# (presetgen's largest preset has one of 230 kB, which no unit's MIDI cable would carry).
"$root/$build/presetgen/presetgen" --examples examples "$work/presets" 12 >/dev/null
files=("$work"/presets/*)
delay=30
start_receiver send
timeout 120 "$tool" send --api jack --port midi-test:send --delay "$delay" "${files[@]}" \
    >"$work/send.out"
stop_receiver
cat "${files[@]}" >"$work/send.expected"
check "send delivers every byte in order" cmp "$work/send.expected" "$work/send.bytes"
check "send sends each message whole, as one" test "$(count_of send sysex)" -eq $((9 * ${#files[@]}))
check "send sends nothing else" test "$(count_of send messages)" -eq $((9 * ${#files[@]}))
# The server passes messages on once a period (5 ms here): half the delay is a safe floor.
check "send pauses between messages and files" test "$(count_of send min-gap-ms)" -ge $((delay / 2))
check "send says what it sent" test "$(grep -c ': sent .* to .midi-test:send.$' "$work/send.out")" \
    -eq ${#files[@]}

echo "== send: a damaged file, a missing port, a port that goes away"
cp examples/stage-lead.vxb "$work/damaged.vxb"
printf '\x11' | dd of="$work/damaged.vxb" bs=1 seek=20 conv=notrunc 2>/dev/null
start_receiver refused
status=0
"$tool" send --api jack --port midi-test:refused examples/studio-hall.vxa "$work/damaged.vxb" \
    >/dev/null 2>"$work/refused.err" || status=$?
stop_receiver
check "a damaged file: status 1" test "$status" -eq 1
check "a damaged file: check's message" contains "$work/refused.err" \
    "damaged.vxb: is not a valid preset file: A SysEx message contains corrupt data (message 1 of 9"
check "a damaged file: nothing sent" test "$(count_of refused messages)" -eq 0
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
start_receiver high
status=0
"$tool" send --api jack --port midi-test:high examples/studio-hall.vxa "$work/high-device.vxb" \
    >/dev/null 2>"$work/high.err" || status=$?
stop_receiver
check "bytes above 0x7F: status 1" test "$status" -eq 1
check "bytes above 0x7F: which message and byte" contains "$work/high.err" \
    "high-device.vxb: cannot travel over MIDI: message 1 of 9 holds 0xA0 at byte 4, its device ID"
check "bytes above 0x7F: nothing sent" test "$(count_of high messages)" -eq 0
"$tool" check "$work/high-device.vxb" >"$work/high.check"
check "bytes above 0x7F: check warns" contains "$work/high.check" "WARNING: cannot travel over MIDI"
status=0
"$tool" send --api jack --port no-such-port examples/studio-hall.vxa 2>"$work/missing.err" ||
    status=$?
check "a missing output port: status 1" test "$status" -eq 1
check "a missing output port: said" contains "$work/missing.err" \
    "no MIDI output port is named 'no-such-port'"
start_receiver vanishing
timeout 60 "$tool" send --api jack --port midi-test:vanishing --delay 100 examples/*.vx[abcd] \
    >"$work/vanishing.out" 2>"$work/vanishing.err" &
send_pid=$!
wait_for grep -q ': sent ' "$work/vanishing.out"
stop_receiver >/dev/null
status=0
wait "$send_pid" || status=$?
check "a port that goes away: status 1" test "$status" -eq 1
check "a port that goes away: said" contains "$work/vanishing.err" \
    "MIDI output port 'midi-test:vanishing' went away after"

echo "== receive"
mkdir -p "$work/into"
receive_dump folder examples/stage-lead.vxb 9 --timeout 20 -o "$work/into"
check "receive into a folder: status 0" test "$(status_of folder)" -eq 0
check "receive into a folder: the very preset, named by its name" \
    cmp examples/stage-lead.vxb "$work/into/Stage Lead.vxb"
receive_dump file examples/ambient-pad.vxc 9 --timeout 20 -o "$work/received.vxc"
check "receive into a file: the very preset" cmp examples/ambient-pad.vxc "$work/received.vxc"
check "receive says what it received" contains "$work/file.out" "received 'Ambient Pad'"

echo "== receive: an existing file, a dump cut short or damaged, a timeout, a missing port"
status=0
"$tool" receive --api jack --port midi-test-sender -o "$work/received.vxc" \
    2>"$work/exists.err" || status=$?
check "an existing file: status 1" test "$status" -eq 1
check "an existing file: said" contains "$work/exists.err" "exists already; give --force"
check "an existing file: kept" cmp examples/ambient-pad.vxc "$work/received.vxc"
mkdir -p "$work/cut"
receive_dump cut examples/stage-lead.vxb 6 --timeout 20 -o "$work/cut"
check "a dump cut after six: status 1" test "$(status_of cut)" -eq 1
check "a dump cut after six: said" contains "$work/cut.err" \
    "the dump stopped after 6 of its 9 messages"
check "a dump cut after six: nothing written" test -z "$(ls -A "$work/cut")"
receive_dump damaged "$work/damaged.vxb" 9 --timeout 20 -o "$work/cut"
check "a damaged dump: status 1" test "$(status_of damaged)" -eq 1
check "a damaged dump: check's message" contains "$work/damaged.err" \
    "is not a valid preset file: A SysEx message contains corrupt data (message 1 of 9"
check "a damaged dump: nothing written" test -z "$(ls -A "$work/cut")"
receive_dump silent examples/stage-lead.vxb 0 --timeout 1 -o "$work/cut/silent.vxb"
check "a timeout: status 1" test "$(status_of silent)" -eq 1
check "a timeout: said" contains "$work/silent.err" "no preset arrived on MIDI input port"
check "a timeout: nothing written" test -z "$(ls -A "$work/cut")"
status=0
"$tool" receive --api jack --port no-such-port -o "$work/cut" 2>"$work/nowhere.err" || status=$?
check "a missing input port: status 1" test "$status" -eq 1
check "a missing input port: said" contains "$work/nowhere.err" \
    "no MIDI input port is named 'no-such-port'"

echo "midi: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
