#pragma once
#include <string>

// What the MIDI libraries under RtMidi (libjack, alsa-lib) would print on the standard error
// stream, kept for the tool to say in its own lines instead: a library writes there from any of
// its threads, raw and in its own terms, between the tool's lines.
class CLibraryMessages {
public:
    // Keeps one message of a library's, from any thread.
    static void Keep(const std::string& strMessage);
    // The first message kept since the last look, which tells the cause (what follows tells
    // what failed because of it), and forgets them all; empty when none came.
    static std::string TakeFirst();
};
