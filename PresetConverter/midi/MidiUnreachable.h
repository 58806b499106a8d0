#pragma once
#include "midi/MidiApi.h"
#include "midi/MidiError.h"

#include <string>

// The failure of a MIDI system that cannot be reached at all (no JACK server, no ALSA
// sequencer), after which another API may do.
class CMidiUnreachable : public CMidiError {
public:
    using CMidiError::CMidiError;

    // "the jack MIDI system cannot be used: no JACK server can be reached (Cannot connect to
    // server socket err = No such file or directory)": the cause in the library's own words
    // (CLibraryMessages) where it gave some, else strOtherCause.
    static CMidiUnreachable For(CMidiApi::Api api, const std::string& strOtherCause);
};
