// A unit's MIDI output, for the tests of presetconv receive: a JACK client with one output port
// that sends a preset file's messages as a unit sends a dump, with clock, active sensing and a
// note between them, which a receiver must pass over.
//
//   midi_test_sender PORT PRESET_FILE COUNT START_FILE
//       opens midi-test-sender:PORT, waits for START_FILE to exist, then sends the first COUNT
//       messages of PRESET_FILE.

#include <RtMidi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {
using Message = std::vector<unsigned char>;

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
constexpr unsigned char kSysExEnd = 0xF7;
constexpr unsigned char kClock = 0xF8;
constexpr unsigned char kActiveSensing = 0xFE;
const Message kNoteOn = {0x90, 0x3C, 0x64};
const Message kNoteOff = {0x80, 0x3C, 0x00};
constexpr std::chrono::seconds kLongestWait(60);
constexpr std::chrono::milliseconds kPoll(10);
constexpr std::chrono::milliseconds kBetween(5);
// Time for the last message to leave before the port closes.
constexpr std::chrono::milliseconds kDrain(200);

std::vector<Message> MessagesOf(const char* lpszFile) {
    std::ifstream file(lpszFile, std::ios::binary);
    const Message bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<Message> messages;
    auto start = bytes.begin();
    while (start != bytes.end()) {
        const auto end = std::find(start, bytes.end(), kSysExEnd);
        const auto stop = end == bytes.end() ? end : end + 1;
        messages.emplace_back(start, stop);
        start = stop;
    }
    return messages;
}

void Send(RtMidiOut& output, const Message& message) {
    output.sendMessage(&message);
    std::this_thread::sleep_for(kBetween);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: midi_test_sender PORT PRESET_FILE COUNT START_FILE\n");
        return kExitUsage;
    }
    const std::vector<Message> messages = MessagesOf(argv[2]);
    const std::size_t nCount = std::min(messages.size(), std::strtoul(argv[3], nullptr, 10));
    RtMidiOut output(RtMidi::UNIX_JACK, "midi-test-sender");
    output.openVirtualPort(argv[1]);

    const auto end = std::chrono::steady_clock::now() + kLongestWait;
    while (!std::filesystem::exists(argv[4])) {
        if (std::chrono::steady_clock::now() >= end) {
            std::fprintf(stderr, "midi_test_sender: %s never came\n", argv[4]);
            return kExitFailure;
        }
        std::this_thread::sleep_for(kPoll);
    }
    Send(output, {kClock});
    Send(output, kNoteOn);
    for (std::size_t i = 0; i < nCount; ++i) {
        Send(output, messages[i]);
        Send(output, {kClock});
        Send(output, {kActiveSensing});
    }
    Send(output, kNoteOff);
    std::this_thread::sleep_for(kDrain);
    return 0;
}
