#pragma once
#include "midi/MidiConnections.h"

#include <cstddef>
#include <memory>

// What the tool asks of alsa-lib itself, beside RtMidi, which speaks to the ALSA sequencer for it
// but keeps the rest to itself.
class CAlsaSide {
public:
    // From here on alsa-lib's messages go to CLibraryMessages, not to the standard error stream.
    static void KeepMessages();
    // A client of the sequencer's that looks at which ports are connected; CMidiError when the
    // sequencer cannot be opened.
    static std::unique_ptr<IMidiConnections> OpenConnections();
    // The longest SysEx message the sequencer passes on whole to a unit's port: alsa-lib's
    // buffer holds one event and its data, and the kernel hands a unit's port (a hardware port,
    // USB or 5-pin) only what its driver's buffer has room for, dropping the rest of the
    // message. That buffer is the snd-seq-midi module's output_buffer_size, one page unless set.
    static std::size_t LongestMessage();
};
