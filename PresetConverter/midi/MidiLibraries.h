#pragma once
#include "midi/MidiApi.h"
#include "midi/MidiConnections.h"

#include <cstddef>
#include <memory>

// What the tool asks of each MIDI system's own library, beside RtMidi, which speaks to the system
// for it but keeps the rest to itself.
class CMidiLibraries {
public:
    // From here on the library's messages go to CLibraryMessages, not raw to the standard error
    // stream.
    static void KeepMessages(CMidiApi::Api api);
    // A look at which of the system's ports are connected; null for a system that has no
    // connections to tell (Windows: a port is a device, opened directly). CMidiError when the
    // system cannot be reached.
    static std::unique_ptr<IMidiConnections> OpenConnections(CMidiApi::Api api);
    // The longest SysEx message that reaches a port whole through the API; 0 where no limit is
    // known, and a message the system cannot take is refused by it, not dropped.
    static std::size_t LongestMessage(CMidiApi::Api api);
};
