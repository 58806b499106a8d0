// Which port a name on the command line means, and the failures that name the ports there are.

#include "midi/PortMatch.h"

#include "frontend/PresetText.h"
#include "midi/MidiError.h"

#include <gtest/gtest.h>

namespace {
const std::vector<std::string> kPorts = {
    "UM-ONE:UM-ONE MIDI 1 20:0", "Synth:in",       "Synth:in 2",
    "Midi Through:Port-0 14:0",  "Pad\x1B[1m:out", "synth:in"};

struct tagCASE {
    const char* lpszWanted;
    int nIndex; // -1: none is found
    const char* lpszFailure;
};

const tagCASE kCases[] = {
    {"Synth:in", 1, ""}, // the very name, though another holds it
    {"synth:in", 5, ""}, // and in its own letter case, though another has it in another
    {"UM-ONE", 0, ""},   // the one port that holds it
    {"Port-0 14:0", 3, ""},
    {"Synth", -1,
     "'Synth' is in the names of several MIDI output ports ('Synth:in', 'Synth:in 2')"},
    {"um-one", 0, ""}, // in no name in its own case, in one in another
    {"MIDI THROUGH:PORT-0 14:0", 3, ""},
    {"SYNTH:IN", -1,
     "'SYNTH:IN' is in the names of several MIDI output ports ('Synth:in', "
     "'synth:in')"},
    {"Pad\\x1B[1m:out", 4, ""}, // as the tool shows it
    {"pad\\x1b", 4, ""},
    {"Keys", -1,
     "no MIDI output port is named 'Keys' or has it in its name; the MIDI output "
     "ports are 'UM-ONE:UM-ONE MIDI 1 20:0', 'Synth:in'"},
    {"", -1, "no MIDI output port is named ''"},
};

TEST(PortMatch, FindsTheOnePortMeant) {
    for (const tagCASE& c : kCases) {
        std::string strRaised;
        // Stays 0 if Find throws, which is also the index expected for "UM-ONE"; the check that
        // strRaised is empty tells the two apart.
        std::size_t nFound = 0;
        try {
            nFound = CPortMatch::Find(kPorts, c.lpszWanted, "output");
        } catch (const CMidiError& error) {
            strRaised = error.what();
        }
        if (c.nIndex >= 0) {
            EXPECT_EQ(static_cast<std::size_t>(c.nIndex), nFound) << c.lpszWanted;
            EXPECT_EQ("", strRaised) << c.lpszWanted;
        } else {
            // Looks for a part of the message, so a case may give only its beginning, as "um-one"
            // does with two of the four ports.
            EXPECT_NE(std::string::npos, strRaised.find(c.lpszFailure))
                << c.lpszWanted << ": " << strRaised;
        }
    }
}

TEST(PortMatch, NoPortsAtAll) {
    try {
        CPortMatch::Find({}, "UM-ONE", "input");
        FAIL() << "found a port among none";
    } catch (const CMidiError& error) {
        // The whole text is compared here, including the ending that replaces the list of ports.
        EXPECT_STREQ("no MIDI input port is named 'UM-ONE' or has it in its name; there is no "
                     "MIDI input port",
                     error.what());
    }
}

// A quoted name is shown, as all text from outside, where it is written out.
TEST(PortMatch, QuotedNamesAreShownEscapedWhereWrittenOut) {
    EXPECT_EQ("'Synth:in'", CPortMatch::Quote("Synth:in"));
    EXPECT_EQ("'a\\x1B[2Jb\\x7F'", CPresetText::Shown(CPortMatch::Quote("a\x1B[2Jb\x7F")));
}
} // namespace
