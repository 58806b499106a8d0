// A unit's MIDI input, for the tests of presetconv send: a JACK client with one input port that
// keeps every message arriving on it and when it arrived, until it is stopped.
//
//   midi_test_receiver PORT BYTES_FILE READY_FILE
//       opens midi-test:PORT, creates READY_FILE, and on SIGTERM or SIGINT writes the bytes of
//       every message, back to back, to BYTES_FILE and prints, one to a line:
//         messages N        the messages received
//         sysex N           those that are whole SysEx messages, F0 to F7
//         min-gap-ms G      the shortest pause between two messages' arrivals (-1 for none)

#include <RtMidi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kExitUsage = 2;
constexpr unsigned char kSysExStart = 0xF0;
constexpr unsigned char kSysExEnd = 0xF7;
// However the script fares, the receiver ends by itself in the end.
constexpr std::chrono::minutes kLongestRun(5);
constexpr std::chrono::milliseconds kPoll(10);

std::atomic<bool> g_bStop(false);

struct tagARRIVAL {
    std::vector<unsigned char> bytes;
    Clock::time_point when;
};

std::mutex g_mutex;
std::vector<tagARRIVAL> g_arrivals;

void OnMessage(double, std::vector<unsigned char>* pMessage, void*) {
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_arrivals.push_back({*pMessage, now});
}

void OnSignal(int) {
    g_bStop = true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: midi_test_receiver PORT BYTES_FILE READY_FILE\n");
        return kExitUsage;
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    RtMidiIn input(RtMidi::UNIX_JACK, "midi-test");
    input.ignoreTypes(false, false, false);
    input.setCallback(OnMessage);
    input.openVirtualPort(argv[1]);
    std::ofstream(argv[3]).put('\n');

    const Clock::time_point end = Clock::now() + kLongestRun;
    while (!g_bStop && Clock::now() < end) {
        std::this_thread::sleep_for(kPoll);
    }
    input.closePort();
    input.cancelCallback();

    std::lock_guard<std::mutex> lock(g_mutex);
    std::ofstream bytes(argv[2], std::ios::binary);
    int nSysEx = 0;
    long long nMinGap = -1;
    for (std::size_t i = 0; i < g_arrivals.size(); ++i) {
        const std::vector<unsigned char>& message = g_arrivals[i].bytes;
        bytes.write(reinterpret_cast<const char*>(message.data()),
                    static_cast<std::streamsize>(message.size()));
        nSysEx += !message.empty() && message.front() == kSysExStart &&
                  message.back() == kSysExEnd &&
                  std::count(message.begin(), message.end(), kSysExEnd) == 1;
        if (i > 0) {
            const long long nGap = std::chrono::duration_cast<std::chrono::milliseconds>(
                                       g_arrivals[i].when - g_arrivals[i - 1].when)
                                       .count();
            nMinGap = nMinGap < 0 ? nGap : std::min(nMinGap, nGap);
        }
    }
    std::printf("messages %zu\nsysex %d\nmin-gap-ms %lld\n", g_arrivals.size(), nSysEx, nMinGap);
    return bytes ? 0 : 1;
}
