#pragma once
#include "platform/Types.h"

#include <cstddef>
#include <string>
#include <vector>

// Whether a preset file's messages can travel over MIDI as they are. Between a SysEx message's
// start and end byte MIDI carries data bytes (0x00 to 0x7F) alone: a receiver takes any other
// byte for the start of other MIDI data, which breaks the message off. The file format takes any
// byte there, so a file can be valid and still be one that no unit receives whole.
class CMidiDataCheck {
public:
    // Why the file cannot travel, from its first byte above 0x7F inside a message, as check and
    // send both say it: "cannot travel over MIDI: message 1 of 9 holds 0xA0 at byte 5, its device
    // ID, where MIDI carries bytes up to 0x7F alone"; empty when it can. Messages are cut after
    // each end byte, as the converter cuts a file.
    static std::string WhyNot(const std::vector<BYTE>& bytes);
};
