// A unit's MIDI input, for the tests of presetconv send: a JACK client with one input port that
// keeps every message arriving on it and when it arrived, until it is stopped.
//
//   midi_test_receiver CLIENT:PORT BYTES_FILE READY_FILE
//       opens the input port PORT of a client named CLIENT, creates READY_FILE, and on SIGTERM or
//       SIGINT writes the bytes of every message, back to back, to BYTES_FILE and prints, one to
//       a line:
//         messages N        the messages received
//         sysex N           those that are whole SysEx messages, F0 to F7
//         min-gap-ms G      the shortest pause a 5-pin cable would show between two messages:
//                           from the end of one, its arrival and the time the cable takes to
//                           carry it at 31,250 bits a second, to the arrival of the next; in
//                           milliseconds, to a tenth (-1 for none, negative where the next came
//                           sooner than the cable carries)

#include <RtMidi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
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
// A byte on a MIDI cable: ten bits (start, eight data bits, stop) at 31,250 bits a second.
constexpr double kMillisecondsPerByte = 10 * 1000.0 / 31250;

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
    const std::string strPort = argc > 1 ? argv[1] : "";
    const std::size_t nColon = strPort.find(':');
    if (argc != 4 || nColon == std::string::npos) {
        std::fprintf(stderr, "usage: midi_test_receiver CLIENT:PORT BYTES_FILE READY_FILE\n");
        return kExitUsage;
    }
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    RtMidiIn input(RtMidi::UNIX_JACK, strPort.substr(0, nColon));
    input.ignoreTypes(false, false, false);
    input.setCallback(OnMessage);
    input.openVirtualPort(strPort.substr(nColon + 1));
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
    double dMinGap = 0;
    for (std::size_t i = 0; i < g_arrivals.size(); ++i) {
        const std::vector<unsigned char>& message = g_arrivals[i].bytes;
        bytes.write(reinterpret_cast<const char*>(message.data()),
                    static_cast<std::streamsize>(message.size()));
        nSysEx += !message.empty() && message.front() == kSysExStart &&
                  message.back() == kSysExEnd &&
                  std::count(message.begin(), message.end(), kSysExEnd) == 1;
        if (i > 0) {
            const double dGap =
                std::chrono::duration<double, std::milli>(g_arrivals[i].when -
                                                          g_arrivals[i - 1].when)
                    .count() -
                static_cast<double>(g_arrivals[i - 1].bytes.size()) * kMillisecondsPerByte;
            dMinGap = i == 1 ? dGap : std::min(dMinGap, dGap);
        }
    }
    std::printf("messages %zu\nsysex %d\nmin-gap-ms %.1f\n", g_arrivals.size(), nSysEx,
                g_arrivals.size() > 1 ? dMinGap : -1.0);
    return bytes ? 0 : 1;
}
