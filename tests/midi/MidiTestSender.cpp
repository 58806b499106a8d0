// A unit's MIDI output, for the tests of presetconv receive: a JACK client with one output port
// that sends what a unit sends around a dump, which a receiver must take or pass over.
//
//   midi_test_sender CLIENT:PORT START_FILE ITEM...
//       opens the output port PORT of a client named CLIENT, waits for START_FILE to exist, then
//       sends a note, each ITEM in turn, with clock and active sensing after each message, and
//       the note's end:
//         FILE        the messages of a preset file
//         FILE:N      its first N messages
//         identity    a Universal Identity Reply, another maker's SysEx message
//         pause:MS    nothing for MS milliseconds
//         hold        nothing, until the sender is stopped (SIGTERM) or a minute has passed

#include <RtMidi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {
using Message = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
constexpr int kFirstItem = 3;
constexpr unsigned char kSysExEnd = 0xF7;
constexpr unsigned char kClock = 0xF8;
constexpr unsigned char kActiveSensing = 0xFE;
const Message kNoteOn = {0x90, 0x3C, 0x64};
const Message kNoteOff = {0x80, 0x3C, 0x00};
const Message kIdentityReply = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x43, 0x00,
                                0x41, 0x12, 0x00, 0x00, 0x00, 0x01, 0xF7};
constexpr std::chrono::seconds kLongestWait(60);
constexpr std::chrono::milliseconds kPoll(10);
constexpr std::chrono::milliseconds kBetween(5);
// Time for the last message to leave before the port closes.
constexpr std::chrono::milliseconds kDrain(200);

std::atomic<bool> g_bStop(false);

void OnSignal(int) {
    g_bStop = true;
}

std::vector<Message> MessagesOf(const std::string& strFile) {
    std::ifstream file(strFile, std::ios::binary);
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

void SendWithTraffic(RtMidiOut& output, const Message& message) {
    Send(output, message);
    Send(output, {kClock});
    Send(output, {kActiveSensing});
}

void Hold() {
    const Clock::time_point end = Clock::now() + kLongestWait;
    while (!g_bStop && Clock::now() < end) {
        std::this_thread::sleep_for(kPoll);
    }
}

void SendItem(RtMidiOut& output, const std::string& strItem) {
    const std::string strPause = "pause:";
    if (strItem == "identity") {
        SendWithTraffic(output, kIdentityReply);
    } else if (strItem == "hold") {
        Hold();
    } else if (strItem.compare(0, strPause.size(), strPause) == 0) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::strtol(strItem.c_str() + strPause.size(), nullptr, 10)));
    } else {
        const std::size_t nColon = strItem.rfind(':');
        const bool bCount =
            nColon != std::string::npos && nColon + 1 < strItem.size() &&
            strItem.find_first_not_of("0123456789", nColon + 1) == std::string::npos;
        const std::vector<Message> messages =
            MessagesOf(bCount ? strItem.substr(0, nColon) : strItem);
        const std::size_t nCount =
            bCount
                ? std::min(messages.size(), std::strtoul(strItem.c_str() + nColon + 1, nullptr, 10))
                : messages.size();
        for (std::size_t i = 0; i < nCount; ++i) {
            SendWithTraffic(output, messages[i]);
        }
    }
}
} // namespace

int main(int argc, char** argv) {
    const std::string strPort = argc > 1 ? argv[1] : "";
    const std::size_t nColon = strPort.find(':');
    if (argc <= kFirstItem || nColon == std::string::npos) {
        std::fprintf(stderr, "usage: midi_test_sender CLIENT:PORT START_FILE ITEM...\n");
        return kExitUsage;
    }
    std::signal(SIGTERM, OnSignal);
    RtMidiOut output(RtMidi::UNIX_JACK, strPort.substr(0, nColon));
    output.openVirtualPort(strPort.substr(nColon + 1));

    const Clock::time_point end = Clock::now() + kLongestWait;
    while (!std::filesystem::exists(argv[2])) {
        if (g_bStop) {
            return 0;
        }
        if (Clock::now() >= end) {
            std::fprintf(stderr, "midi_test_sender: %s never came\n", argv[2]);
            return kExitFailure;
        }
        std::this_thread::sleep_for(kPoll);
    }
    Send(output, {kClock});
    Send(output, kNoteOn);
    for (int i = kFirstItem; i < argc && !g_bStop; ++i) {
        SendItem(output, argv[i]);
    }
    Send(output, kNoteOff);
    std::this_thread::sleep_for(kDrain);
    return 0;
}
