#pragma once
#include "midi/MidiConnections.h"

#include <memory>

// What the tool asks of libjack itself, beside RtMidi, which speaks JACK for it but keeps the
// rest to itself.
class CJackSide {
public:
    // From here on libjack's messages go to CLibraryMessages, not to the standard error stream;
    // those that only inform go nowhere.
    static void KeepMessages();
    // A client of the running server's that looks at which ports are connected; CMidiError when
    // there is no server to reach.
    static std::unique_ptr<IMidiConnections> OpenConnections();
};
