#include "midi/MidiLibraries.h"

// WinMM prints nothing, opens each device directly and, for a SysEx message, sets no size in its
// documentation (its 64 KB limit is that of stream buffers, which RtMidi does not use); the
// driver refuses what it cannot take, and RtMidi reports that.

void CMidiLibraries::KeepMessages(CMidiApi::Api) {}

std::unique_ptr<IMidiConnections> CMidiLibraries::OpenConnections(CMidiApi::Api) {
    return nullptr;
}

std::size_t CMidiLibraries::LongestMessage(CMidiApi::Api) {
    return 0;
}
