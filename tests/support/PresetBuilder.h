#pragma once
// Test fixture builder: describe a preset in a few lines and get its file bytes.
//
//   CPresetSpec spec;                       // name "Preset", product 0x5A, tail bytes 00 08 00 00
//   spec.m_strName = "Lead";
//   spec.AddModule({0x14, 0, 2101, {{127, 0}, {256, 2}}});
//   spec.AddModifier({130, {{0, 0}}, {{5, 3, {0, 0}, {255, 1}}}});
//   spec.m_blocks[0] = {0x01, 0x82};
//   spec.m_stored = {0x10, 0x20};
//
// Two ways to bytes:
// - EncodePreset(spec): a hand-written encoder that shares no code with the library (its own
//   parameter encodings, record layouts, 7-bit packing and checksum). Use it where a test must
//   show the wire form, and for expected results that must not come from the code under test.
//   For a damaged file, take PresetMessages(spec), change the messages (procedure IDs, count,
//   payload bytes, m_bBadChecksum) and EncodeFile them; or edit the file bytes themselves.
// - WriteWithSystem(spec): BuildPreset, then CPreset::WriteSysEx through a CSysExFile, read back.
//
// DecodeFile is the matching hand-written decoder; SameMessages compares two files message by
// message and SameBytes two byte strings, each with a hex dump on mismatch.

#include "preset/FxModule.h"
#include "preset/Modifier.h"
#include "preset/Param.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

class CPreset;

// Procedure IDs of the nine messages, and the manufacturer ID byte the system writes.
constexpr BYTE kSpecHeaderProcedure = 0x21;
constexpr BYTE kSpecModuleListProcedure = 0x24;
constexpr BYTE kSpecBlockProcedure = 0x2A;
constexpr BYTE kSpecModifierListProcedure = 0x26;
constexpr BYTE kSpecStoredProcedure = 0x28;
constexpr BYTE kSpecTrailerProcedure = 0x22;
constexpr BYTE kSpecManufacturerId = 0x7D;

// Indices of the nine messages in a preset file.
enum PresetMessageIndex : int {
    kHeaderMsg = 0,
    kModuleListMsg = 1,
    kFirstBlockMsg = 2,
    kModifierListMsg = 6,
    kStoredMsg = 7,
    kTrailerMsg = 8,
    kPresetMsgCount = 9,
};

struct CModuleSpec {
    BYTE m_nType = 0;
    BYTE m_nPosition = 0;
    WORD m_nEffectId = 0;
    std::vector<tagPARAM> m_params;
};

struct CModifierSpec {
    BYTE m_nType = 0;
    std::vector<tagPARAM> m_params;
    std::vector<tagPARAM_LINK> m_links;
};

// A preset as CPreset holds it.
struct CPresetSpec {
    BYTE m_nDeviceId = 0x00;
    BYTE m_nProductId = 0x5A;
    BYTE m_nHeaderLead = 0x00;
    BYTE m_nSharedByte1 = 0x00;
    BYTE m_nSharedByte2 = 0x00;
    std::string m_strName = "Preset";
    // m_nHeaderTail0 to m_nHeaderTail3; the reader demands 8 in the second.
    std::array<BYTE, 4> m_tail = {0x00, 0x08, 0x00, 0x00};
    BYTE m_nModuleListLead = 0x00;
    BYTE m_nModifierListLead = 0x00;
    BYTE m_nTrailerByte = 0x00;
    std::vector<CModuleSpec> m_modules;
    std::vector<CModifierSpec> m_modifiers;
    std::array<Bytes, 4> m_blocks;
    Bytes m_stored; // payload of the stored message

    CPresetSpec& AddModule(const CModuleSpec& module);
    CPresetSpec& AddModifier(const CModifierSpec& modifier);
};

// One message of a file: its header IDs and decoded payload, and how to damage its wire form.
struct CMessageSpec {
    BYTE m_nDeviceId = 0x00;
    BYTE m_nProductId = 0x5A;
    BYTE m_nProcedureId = 0x00;
    Bytes m_payload;
    bool m_bOneByteId = false;   // F0 7D d p r ... instead of F0 00 00 7D d p r ...
    bool m_bBadChecksum = false; // checksum off by one in its low seven bits
};

bool operator==(const tagPARAM& a, const tagPARAM& b);
bool operator==(const tagPARAM_LINK& a, const tagPARAM_LINK& b);
bool operator==(const CModuleSpec& a, const CModuleSpec& b);
bool operator==(const CModifierSpec& a, const CModifierSpec& b);
bool operator==(const CPresetSpec& a, const CPresetSpec& b);
bool operator==(const CMessageSpec& a, const CMessageSpec& b);
inline bool operator!=(const CModuleSpec& a, const CModuleSpec& b) {
    return !(a == b);
}
inline bool operator!=(const CModifierSpec& a, const CModifierSpec& b) {
    return !(a == b);
}
inline bool operator!=(const CPresetSpec& a, const CPresetSpec& b) {
    return !(a == b);
}
inline bool operator!=(const CMessageSpec& a, const CMessageSpec& b) {
    return !(a == b);
}
std::ostream& operator<<(std::ostream& os, const tagPARAM& param);
std::ostream& operator<<(std::ostream& os, const tagPARAM_LINK& link);
std::ostream& operator<<(std::ostream& os, const CModuleSpec& module);
std::ostream& operator<<(std::ostream& os, const CModifierSpec& modifier);
std::ostream& operator<<(std::ostream& os, const CPresetSpec& spec);
std::ostream& operator<<(std::ostream& os, const CMessageSpec& message);

// ---- Hand-written wire form -------------------------------------------------------------------

// The value in the width it is written in: its own where that holds it, else the narrowest of
// widths 1, 2 and 4 that does (negative: 4), as the system writes it.
tagPARAM AsWritten(const tagPARAM& param);
Bytes EncodeParam(const tagPARAM& param);
Bytes EncodeModule(const CModuleSpec& module);
Bytes EncodeModifier(const CModifierSpec& modifier);
// The nine messages of a preset, every one with the preset's device and product ID.
std::vector<CMessageSpec> PresetMessages(const CPresetSpec& spec);
// One packed message: F0 00 00 7D d p r, packed payload, checksum, F7.
Bytes EncodeMessage(const CMessageSpec& message);
Bytes EncodeFile(const std::vector<CMessageSpec>& messages);
Bytes EncodePreset(const CPresetSpec& spec);
// Cuts a file at every F7 and decodes each message; a malformed one is a test failure.
std::vector<CMessageSpec> DecodeFile(const Bytes& file);

// ---- Through the system -----------------------------------------------------------------------

// Fills an empty preset with the description's content (modules and modifiers newly made).
void BuildPreset(const CPresetSpec& spec, CPreset& preset);
CPresetSpec DescribePreset(const CPreset& preset);
CModuleSpec DescribeModule(const CFxModule& module);
CModifierSpec DescribeModifier(const CModifier& modifier);
// CPreset::WriteSysEx into a fresh file, closed and read back.
Bytes WriteWithSystem(const CPreset& preset);
Bytes WriteWithSystem(const CPresetSpec& spec);
// Opens the bytes as a file for reading and has the preset read itself from it.
void ReadWithSystem(const Bytes& file, CPreset& preset);

// ---- Generated presets ------------------------------------------------------------------------

// A preset of 0 to 100 modules and modifiers with 0 to 255 parameters and links of every width
// (small lists most of the time), random names, lead and tail bytes (the second tail byte 8),
// blocks and stored payload. The same seed gives the same preset.
CPresetSpec RandomPreset(std::uint32_t nSeed);

// ---- What a conversion writes ------------------------------------------------------------------

// The block byte that a conversion rewrites, and what it writes there for a product: 7 plus the
// block's index for 0x57 and 0x5A, 6 plus it for 0x56 and 0x58.
constexpr std::size_t kRewrittenBlockByte = 4;
BYTE ConvertedBlockByte(int nProduct, int nBlock);

// ---- Comparisons -------------------------------------------------------------------------------

// Decodes both files and compares count, header IDs and payload of every message.
::testing::AssertionResult SameMessages(const Bytes& expectedFile, const Bytes& actualFile);
