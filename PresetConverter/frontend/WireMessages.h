#pragma once
#include "platform/Types.h"
#include "preset/Preset.h"
#include "sysex/QuarnSysExMsg.h"

#include <cstddef>
#include <vector>

// A preset file's messages in their wire form, for the front ends that look at the bytes
// themselves (how much of a file reading takes, what MIDI can carry, a dump sent or gathered):
// each message runs from its start byte to its end byte and opens with a manufacturer ID of one
// byte, or of three after an escape byte, then the device, product and procedure IDs. A preset
// is nine of them, its header first.
class CWireMessages {
public:
    static constexpr BYTE kStart = CSysExMsg::kStart;
    static constexpr BYTE kEnd = CSysExMsg::kEnd;
    // The IDs after the manufacturer ID: device, product and procedure.
    static constexpr std::size_t kHeaderIds = CQuarnSysExMsg::kHeaderLength;
    static constexpr int kPresetMessages = CPreset::kMessageCount;
    // The procedure ID of a preset's first message, its header.
    static constexpr BYTE kHeaderProcedure = CPreset::kHeaderProcedure;

    // The length of the manufacturer ID of the message of nLength bytes at pMessage.
    static std::size_t IdLength(const BYTE* pMessage, std::size_t nLength);
    // Where message nIndex (from 0) starts in the bytes: after the end byte of each before it.
    static std::size_t StartOf(const BYTE* pBytes, std::size_t nSize, int nIndex);
    // The messages, cut after each end byte; the last is what follows the last end byte, if
    // anything does.
    static std::vector<std::vector<BYTE>> Cut(const std::vector<BYTE>& bytes);
};
