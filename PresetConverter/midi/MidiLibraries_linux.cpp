#include "midi/MidiLibraries.h"

#include "midi/AlsaSide.h"
#include "midi/JackSide.h"

namespace {
// RtMidi hands each message to its JACK client's thread through a ring buffer of this size,
// which holds one byte less, and the message's length before it; it drops a longer message
// unsaid. The server's own MIDI buffer (32 KB a port and period, whatever the period) is larger.
constexpr std::size_t kRtMidiJackRing = 16384;
constexpr std::size_t kLongestJackMessage = kRtMidiJackRing - 1 - sizeof(int);
} // namespace

void CMidiLibraries::KeepMessages(CMidiApi::Api api) {
    if (api == CMidiApi::kJack) {
        CJackSide::KeepMessages();
    } else if (api == CMidiApi::kAlsa) {
        CAlsaSide::KeepMessages();
    }
}

std::unique_ptr<IMidiConnections> CMidiLibraries::OpenConnections(CMidiApi::Api api) {
    if (api == CMidiApi::kJack) {
        return CJackSide::OpenConnections();
    }
    if (api == CMidiApi::kAlsa) {
        return CAlsaSide::OpenConnections();
    }
    return nullptr;
}

std::size_t CMidiLibraries::LongestMessage(CMidiApi::Api api) {
    if (api == CMidiApi::kJack) {
        return kLongestJackMessage;
    }
    if (api == CMidiApi::kAlsa) {
        return CAlsaSide::LongestMessage();
    }
    return 0;
}
