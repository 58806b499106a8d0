/*
 * Describes presets and messages as plain values and moves them between three forms: the
 * description, the bytes on the wire and the system's CPreset. EncodePreset and DecodeFile handle
 * the wire form without the system's reader or writer, so tests can set one against the other.
 * BuildPreset and DescribePreset cross to CPreset and back, while WriteWithSystem and
 * ReadWithSystem pass through a temporary file. RandomPreset supplies descriptions from a seed,
 * and SameMessages explains where two files differ. A new field in a description has to be added
 * to the comparison, the printing, the encoding and both crossings.
 */
#include "PresetBuilder.h"

#include "ValueLimits.h"
#include "WirePacking.h"

#include "platform/File.h"
#include "preset/Preset.h"
#include "preset/Products.h"
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <sstream>

namespace {
constexpr BYTE kStart = 0xF0;
constexpr BYTE kEnd = 0xF7;
constexpr BYTE kLowSeven = 0x7F;

// Byte 0 is the lowest: for 0x1234, byte 0 is 0x34 and byte 1 is 0x12.
BYTE ByteOf(std::uint32_t nValue, int nByte) {
    return static_cast<BYTE>((nValue >> (kBitsPerByte * nByte)) & kByteMask);
}

void Append(Bytes& to, const Bytes& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// Both lists repeat the two shared bytes of the header. The count is cut to one byte, so a list of
// 256 entries would be announced as 0; callers keep to 255 at most.
Bytes ListLead(BYTE nLead, const CPresetSpec& spec, std::size_t nCount) {
    return {nLead, spec.m_nSharedByte1, spec.m_nSharedByte2, static_cast<BYTE>(nCount)};
}

CByteArray ToByteArray(const Bytes& bytes) {
    CByteArray array;
    array.Append(bytes.data(), static_cast<int>(bytes.size()));
    return array;
}

// A null array and an empty one both become an empty list, so a description cannot tell them
// apart.
Bytes FromByteArray(const CByteArray* pArray) {
    if (pArray == nullptr || pArray->IsEmpty()) {
        return {};
    }
    return Bytes(pArray->GetData(), pArray->GetData() + pArray->GetSize());
}

std::string Hex(BYTE n) {
    char sz[4];
    std::snprintf(sz, sizeof sz, "%02X", n);
    return sz;
}

// The buffer starts zeroed, so the result is an empty string if no text is put there.
std::string Describe(const CException* e) {
    char szText[CException::kMaxMessageLength] = {};
    e->GetErrorMessage(szText, sizeof szText);
    return szText;
}

template <class T> void PrintList(std::ostream& os, const std::vector<T>& items) {
    os << "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        os << (i ? ", " : "") << items[i];
    }
    os << "]";
}

// Random parts of a generated preset.
class CRandom {
public:
    // The engine's sequence is fixed by the C++ standard, but the results of
    // uniform_int_distribution are not. A seed therefore repeats its preset with the same standard
    // library, not necessarily with another.
    explicit CRandom(std::uint32_t nSeed) : m_engine(nSeed) {}

    int Between(int nLow, int nHigh) {
        return std::uniform_int_distribution<int>(nLow, nHigh)(m_engine);
    }
    BYTE Byte() { return static_cast<BYTE>(Between(0, 0xFF)); }
    bool OneIn(int n) { return Between(1, n) == 1; }
    // Mostly short lists, now and then one of any length up to nMax.
    int Count(int nMax) {
        // One list in eight may be long, and half of those have exactly nMax entries, so the upper
        // limit is hit often. With nMax 255, the other seven in eight have 0 to 6 entries.
        if (OneIn(8)) {
            return OneIn(2) ? nMax : Between(0, nMax);
        }
        return Between(0, std::min(nMax, 6));
    }
    Bytes Block() {
        // One block in six is empty. The rest go up to 300 bytes, past what a one-byte length
        // could express.
        Bytes bytes(static_cast<std::size_t>(OneIn(6) ? 0 : Between(1, 300)));
        for (BYTE& b : bytes) {
            b = Byte();
        }
        return bytes;
    }
    tagPARAM Param() {
        const int nSize = Between(0, 4);
        static const std::uint32_t kMax[] = {0x7F, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF};
        // The draw is unsigned because the widest range does not fit an int. The cast then keeps
        // the 32 bits, so 0xFFFFFFFF is stored as -1.
        const auto nValue = std::uniform_int_distribution<std::uint32_t>(0, kMax[nSize])(m_engine);
        return {static_cast<int>(nValue), nSize};
    }
    std::vector<tagPARAM> Params() {
        std::vector<tagPARAM> params(static_cast<std::size_t>(Count(255)));
        for (tagPARAM& p : params) {
            p = Param();
        }
        return params;
    }

private:
    std::mt19937 m_engine;
};
} // namespace

// ---- Descriptions ------------------------------------------------------------------------------

CPresetSpec& CPresetSpec::AddModule(const CModuleSpec& module) {
    // Returns the description itself so that calls can be chained; the order of the calls is the
    // order in the file.
    m_modules.push_back(module);
    return *this;
}

CPresetSpec& CPresetSpec::AddModifier(const CModifierSpec& modifier) {
    m_modifiers.push_back(modifier);
    return *this;
}

// The width counts as well as the value: {5, 0} and {5, 1} are different, because they are written
// differently.
bool operator==(const tagPARAM& a, const tagPARAM& b) {
    return a.nValue == b.nValue && a.nSize == b.nSize;
}

bool operator==(const tagPARAM_LINK& a, const tagPARAM_LINK& b) {
    return a.nModule == b.nModule && a.nParam == b.nParam && a.value1 == b.value1 &&
           a.value2 == b.value2;
}

bool operator==(const CModuleSpec& a, const CModuleSpec& b) {
    return a.m_nType == b.m_nType && a.m_nPosition == b.m_nPosition &&
           a.m_nEffectId == b.m_nEffectId && a.m_params == b.m_params;
}

bool operator==(const CModifierSpec& a, const CModifierSpec& b) {
    return a.m_nType == b.m_nType && a.m_params == b.m_params && a.m_links == b.m_links;
}

// The fields are listed by hand, so one that is left out here would let two different presets pass
// as equal. Lists are compared in order.
bool operator==(const CPresetSpec& a, const CPresetSpec& b) {
    return a.m_nDeviceId == b.m_nDeviceId && a.m_nProductId == b.m_nProductId &&
           a.m_nHeaderLead == b.m_nHeaderLead && a.m_nSharedByte1 == b.m_nSharedByte1 &&
           a.m_nSharedByte2 == b.m_nSharedByte2 && a.m_strName == b.m_strName &&
           a.m_tail == b.m_tail && a.m_nModuleListLead == b.m_nModuleListLead &&
           a.m_nModifierListLead == b.m_nModifierListLead && a.m_nTrailerByte == b.m_nTrailerByte &&
           a.m_modules == b.m_modules && a.m_modifiers == b.m_modifiers &&
           a.m_blocks == b.m_blocks && a.m_stored == b.m_stored;
}

bool operator==(const CMessageSpec& a, const CMessageSpec& b) {
    return a.m_nDeviceId == b.m_nDeviceId && a.m_nProductId == b.m_nProductId &&
           a.m_nProcedureId == b.m_nProcedureId && a.m_payload == b.m_payload &&
           a.m_bOneByteId == b.m_bOneByteId && a.m_bBadChecksum == b.m_bBadChecksum;
}

std::ostream& operator<<(std::ostream& os, const tagPARAM& param) {
    return os << "{" << param.nValue << "," << param.nSize << "}";
}

std::ostream& operator<<(std::ostream& os, const tagPARAM_LINK& link) {
    // The casts to int make the byte fields print as numbers; a stream would show them as
    // characters.
    return os << "{" << int(link.nModule) << "," << int(link.nParam) << "," << link.value1 << ","
              << link.value2 << "}";
}

std::ostream& operator<<(std::ostream& os, const CModuleSpec& module) {
    os << "module{type " << Hex(module.m_nType) << ", pos " << int(module.m_nPosition)
       << ", effect " << module.m_nEffectId << ", params ";
    PrintList(os, module.m_params);
    return os << "}";
}

std::ostream& operator<<(std::ostream& os, const CModifierSpec& modifier) {
    os << "modifier{kind " << int(modifier.m_nType) << ", params ";
    PrintList(os, modifier.m_params);
    os << ", links ";
    PrintList(os, modifier.m_links);
    return os << "}";
}

std::ostream& operator<<(std::ostream& os, const CPresetSpec& spec) {
    os << "preset{device " << Hex(spec.m_nDeviceId) << ", product " << Hex(spec.m_nProductId)
       << ", leads " << Hex(spec.m_nHeaderLead) << " " << Hex(spec.m_nModuleListLead) << " "
       << Hex(spec.m_nModifierListLead) << ", shared " << Hex(spec.m_nSharedByte1) << " "
       << Hex(spec.m_nSharedByte2) << ", name \"" << spec.m_strName << "\", tail";
    for (BYTE b : spec.m_tail) {
        os << " " << Hex(b);
    }
    os << ", trailer " << Hex(spec.m_nTrailerByte) << "\n  modules ";
    PrintList(os, spec.m_modules);
    os << "\n  modifiers ";
    PrintList(os, spec.m_modifiers);
    for (std::size_t k = 0; k < spec.m_blocks.size(); ++k) {
        os << "\n  block " << k << ":\n" << HexDump(spec.m_blocks[k]);
    }
    return os << "\n  stored:\n" << HexDump(spec.m_stored) << "}";
}

std::ostream& operator<<(std::ostream& os, const CMessageSpec& message) {
    return os << "message{device " << Hex(message.m_nDeviceId) << ", product "
              << Hex(message.m_nProductId) << ", procedure " << Hex(message.m_nProcedureId)
              << (message.m_bOneByteId ? ", one-byte ID" : "")
              << (message.m_bBadChecksum ? ", bad checksum" : "") << ", payload\n"
              << HexDump(message.m_payload) << "}";
}

// ---- Hand-written wire form --------------------------------------------------------------------

tagPARAM AsWritten(const tagPARAM& param) {
    // A width that is out of range or too narrow for its value is replaced by 1, 2 or
    // kLongestWidth, whichever first holds the value. Width 3 is kept when it was asked for and
    // fits, but is not chosen as a replacement. The value itself does not change.
    tagPARAM written = param;
    if (param.nSize < 0 || param.nSize > kLongestWidth || !WidthHolds(param.nSize, param.nValue)) {
        written.nSize = WidthHolds(1, param.nValue)   ? 1
                        : WidthHolds(2, param.nValue) ? 2
                                                      : kLongestWidth;
    }
    return written;
}

// Widths 1 to 4 start with a marker byte, 0x80 plus the width; width 0 is the bare value. The low
// 16 bits come first, high byte before low, and the upper bytes follow. So 0x123456 at width 3
// gives 83 34 56 12, and 0x12345678 at width 4 gives 84 56 78 12 34.
Bytes EncodeParam(const tagPARAM& param) {
    const tagPARAM written = AsWritten(param);
    const auto v = static_cast<std::uint32_t>(written.nValue);
    switch (written.nSize) {
    case 0:
        return {ByteOf(v, 0)};
    case 1:
        return {0x81, ByteOf(v, 0)};
    case 2:
        return {0x82, ByteOf(v, 1), ByteOf(v, 0)};
    case 3:
        return {0x83, ByteOf(v, 1), ByteOf(v, 0), ByteOf(v, 2)};
    default:
        return {0x84, ByteOf(v, 1), ByteOf(v, 0), ByteOf(v, 3), ByteOf(v, 2)};
    }
}

// The effect ID goes high byte first, unlike the split order of wide parameters. Type 0x14 at
// position 0 with effect 100 and the parameter {1, 0} gives 14 00 00 64 01 01. The count is one
// byte, so at most 255 parameters can be described correctly.
Bytes EncodeModule(const CModuleSpec& module) {
    Bytes bytes = {module.m_nType, module.m_nPosition,
                   static_cast<BYTE>(module.m_nEffectId >> kBitsPerByte),
                   static_cast<BYTE>(module.m_nEffectId & kByteMask),
                   static_cast<BYTE>(module.m_params.size())};
    for (const tagPARAM& p : module.m_params) {
        Append(bytes, EncodeParam(p));
    }
    return bytes;
}

// The number of links follows the parameters instead of standing beside their count. Type 2 with
// the parameter {5, 0} and a link to module 1, parameter 3, with values {0, 0} and {2, 0} gives 02
// 01 05 01 01 03 00 02.
Bytes EncodeModifier(const CModifierSpec& modifier) {
    Bytes bytes = {modifier.m_nType, static_cast<BYTE>(modifier.m_params.size())};
    for (const tagPARAM& p : modifier.m_params) {
        Append(bytes, EncodeParam(p));
    }
    bytes.push_back(static_cast<BYTE>(modifier.m_links.size()));
    for (const tagPARAM_LINK& link : modifier.m_links) {
        bytes.push_back(link.nModule);
        bytes.push_back(link.nParam);
        Append(bytes, EncodeParam(link.value1));
        Append(bytes, EncodeParam(link.value2));
    }
    return bytes;
}

// The order of the messages is part of the format built here: header, module list, one message for
// each block, modifier list, stored payload, trailer. An empty block still gets its message, so
// the number of messages does not depend on the content.
std::vector<CMessageSpec> PresetMessages(const CPresetSpec& spec) {
    auto message = [&spec](BYTE nProcedureId, Bytes payload) {
        CMessageSpec m;
        m.m_nDeviceId = spec.m_nDeviceId;
        m.m_nProductId = spec.m_nProductId;
        m.m_nProcedureId = nProcedureId;
        m.m_payload = std::move(payload);
        return m;
    };
    Bytes header = {spec.m_nHeaderLead, spec.m_nSharedByte1, spec.m_nSharedByte2};
    header.insert(header.end(), spec.m_strName.begin(), spec.m_strName.end());
    // The name has no length of its own; this zero is what ends it. A zero inside the name would
    // end it early and shift the tail bytes that follow.
    header.push_back(0);
    header.insert(header.end(), spec.m_tail.begin(), spec.m_tail.end());

    Bytes modules = ListLead(spec.m_nModuleListLead, spec, spec.m_modules.size());
    for (const CModuleSpec& module : spec.m_modules) {
        Append(modules, EncodeModule(module));
    }
    Bytes modifiers = ListLead(spec.m_nModifierListLead, spec, spec.m_modifiers.size());
    for (const CModifierSpec& modifier : spec.m_modifiers) {
        Append(modifiers, EncodeModifier(modifier));
    }

    std::vector<CMessageSpec> messages;
    messages.push_back(message(kSpecHeaderProcedure, header));
    messages.push_back(message(kSpecModuleListProcedure, modules));
    for (const Bytes& block : spec.m_blocks) {
        messages.push_back(message(kSpecBlockProcedure, block));
    }
    messages.push_back(message(kSpecModifierListProcedure, modifiers));
    messages.push_back(message(kSpecStoredProcedure, spec.m_stored));
    messages.push_back(message(kSpecTrailerProcedure, {spec.m_nTrailerByte}));
    return messages;
}

// The IDs go out as they are and only the payload is packed. The checksum is computed last, over
// everything after the start byte, and so covers the manufacturer ID too.
Bytes EncodeMessage(const CMessageSpec& message) {
    Bytes wire = {kStart};
    if (message.m_bOneByteId) {
        wire.push_back(kSpecManufacturerId);
    } else {
        Append(wire, {0x00, 0x00, kSpecManufacturerId});
    }
    Append(wire, {message.m_nDeviceId, message.m_nProductId, message.m_nProcedureId});
    Append(wire, PackPayload(message.m_payload));
    // Every byte after the F0 XORs to zero with the checksum.
    BYTE nSum = WireChecksum(wire.data() + 1, wire.data() + wire.size());
    if (message.m_bBadChecksum) {
        // Adding one makes the checksum wrong, and the mask keeps it below 0x80: 0x7F becomes
        // 0x00. The message can therefore still be split at its end byte, and only the checksum is
        // bad.
        nSum = (nSum + 1) & kLowSeven;
    }
    wire.push_back(nSum);
    wire.push_back(kEnd);
    return wire;
}

// Messages follow one another with nothing between them; DecodeFile relies on the end bytes alone
// to separate them.
Bytes EncodeFile(const std::vector<CMessageSpec>& messages) {
    Bytes file;
    for (const CMessageSpec& m : messages) {
        Append(file, EncodeMessage(m));
    }
    return file;
}

Bytes EncodePreset(const CPresetSpec& spec) {
    return EncodeFile(PresetMessages(spec));
}

// Splits the file at each F7, which works because that value does not occur inside a well-formed
// message. Malformed parts are recorded as test failures and skipped, so the messages that can be
// read are still returned. An empty file gives an empty list without a failure.
std::vector<CMessageSpec> DecodeFile(const Bytes& file) {
    std::vector<CMessageSpec> messages;
    auto start = file.begin();
    while (start != file.end()) {
        const auto stop = std::find(start, file.end(), kEnd);
        if (stop == file.end()) {
            ADD_FAILURE() << "bytes after the last F7 at offset " << (start - file.begin());
            break;
        }
        const Bytes wire(start, stop + 1);
        const std::size_t nOffset = static_cast<std::size_t>(start - file.begin());
        // Moves on before the checks below, so that skipping a malformed message cannot repeat it
        // forever.
        start = stop + 1;
        CMessageSpec m;
        // A zero after the start byte announces the three-byte manufacturer ID. The size is tested
        // first because a stray F7 makes a message of one byte.
        m.m_bOneByteId = wire.size() > 1 && wire[1] != 0x00;
        // Counts the start byte and the manufacturer ID, which makes it the index of the device
        // ID.
        const std::size_t nIds = m.m_bOneByteId ? 2 : 4;
        // Device, product, procedure, checksum and end byte must follow the IDs. The shortest
        // message, with no payload, thus has 7 bytes with a one-byte ID and 9 with a three-byte
        // one.
        if (wire[0] != kStart || wire.size() < nIds + 5) {
            ADD_FAILURE() << "malformed message at offset " << nOffset << ":\n" << HexDump(wire);
            continue;
        }
        m.m_nDeviceId = wire[nIds];
        m.m_nProductId = wire[nIds + 1];
        m.m_nProcedureId = wire[nIds + 2];
        // The range leaves out the start and end bytes but takes in the checksum, so a correct
        // message sums to zero.
        m.m_bBadChecksum = WireChecksum(wire.data() + 1, wire.data() + wire.size() - 1) != 0;
        const std::size_t nPacked = nIds + 3;
        // Two bytes at the end, checksum and F7, are not payload. A message of 12 bytes with a
        // three-byte ID has its packed data at index 7, and 12 - 2 - 7 leaves 3 bytes.
        m.m_payload = UnpackPayload(wire.data() + nPacked, wire.size() - 2 - nPacked);
        messages.push_back(m);
    }
    return messages;
}

// ---- What a conversion writes ------------------------------------------------------------------

BYTE ConvertedBlockByte(int nProduct, int nBlock) {
    constexpr int kNewFirst = 7; // for 0x57 and 0x5A
    constexpr int kOldFirst = 6; // for 0x56 and 0x58
    const bool bNew = nProduct == kProduct57 || nProduct == kProduct5A;
    // The value rises by one with each block: block 2 gets 9 for 0x57 and 8 for 0x56.
    return static_cast<BYTE>((bNew ? kNewFirst : kOldFirst) + nBlock);
}

// ---- Through the system ------------------------------------------------------------------------

void BuildPreset(const CPresetSpec& spec, CPreset& preset) {
    // Modules and modifiers are appended below, so the preset passed in should have none yet; the
    // single fields and the blocks are overwritten.
    preset.m_nDeviceId = spec.m_nDeviceId;
    preset.m_nProductId = spec.m_nProductId;
    preset.m_nHeaderLead = spec.m_nHeaderLead;
    preset.m_nModuleListLead = spec.m_nModuleListLead;
    preset.m_nModifierListLead = spec.m_nModifierListLead;
    preset.m_nTrailerByte = spec.m_nTrailerByte;
    preset.m_nSharedByte1 = spec.m_nSharedByte1;
    preset.m_nSharedByte2 = spec.m_nSharedByte2;
    // The length is passed along, so the name is taken by its size and not up to a terminator.
    preset.m_strName = CString(spec.m_strName.data(), static_cast<int>(spec.m_strName.size()));
    preset.m_nHeaderTail0 = spec.m_tail[0];
    preset.m_nHeaderTail1 = spec.m_tail[1];
    preset.m_nHeaderTail2 = spec.m_tail[2];
    preset.m_nHeaderTail3 = spec.m_tail[3];
    for (const CModuleSpec& m : spec.m_modules) {
        CFxModule* pModule = new CFxModule;
        // The module joins the list before it is filled, so it already has a holder if adding a
        // parameter fails. The modifiers below are handled the same way.
        preset.m_modules.Add(pModule);
        pModule->m_nProductId = spec.m_nProductId;
        pModule->m_nType = m.m_nType;
        pModule->m_nPosition = m.m_nPosition;
        pModule->m_nEffectId = m.m_nEffectId;
        for (const tagPARAM& p : m.m_params) {
            pModule->m_params.Add(p);
        }
    }
    for (const CModifierSpec& m : spec.m_modifiers) {
        CModifier* pModifier = new CModifier(&preset);
        preset.m_modifiers.Add(pModifier);
        pModifier->m_nProductId = spec.m_nProductId;
        pModifier->m_nType = m.m_nType;
        for (const tagPARAM& p : m.m_params) {
            pModifier->m_params.Add(p);
        }
        for (tagPARAM_LINK link : m.m_links) {
            pModifier->m_links.Add(link);
        }
    }
    for (std::size_t k = 0; k < spec.m_blocks.size(); ++k) {
        preset.m_blocks[k].m_bytes.Copy(ToByteArray(spec.m_blocks[k]));
    }
    CMessageSpec stored;
    stored.m_nDeviceId = spec.m_nDeviceId;
    stored.m_nProductId = spec.m_nProductId;
    stored.m_nProcedureId = kSpecStoredProcedure;
    stored.m_payload = spec.m_stored;
    // The stored payload is wrapped into a full wire message first, because the system's message
    // class is built here from encoded bytes and not from a bare payload.
    const CQuarnSysExMsg storedMsg(ToByteArray(EncodeMessage(stored)));
    preset.m_storedMsg = storedMsg;
}

// The reverse of BuildPreset, used to compare presets by value. The product IDs kept in each
// module and modifier are not carried over, so a difference there does not show in the
// description.
CPresetSpec DescribePreset(const CPreset& preset) {
    CPresetSpec spec;
    spec.m_nDeviceId = preset.m_nDeviceId;
    spec.m_nProductId = preset.m_nProductId;
    spec.m_nHeaderLead = preset.m_nHeaderLead;
    spec.m_nModuleListLead = preset.m_nModuleListLead;
    spec.m_nModifierListLead = preset.m_nModifierListLead;
    spec.m_nTrailerByte = preset.m_nTrailerByte;
    spec.m_nSharedByte1 = preset.m_nSharedByte1;
    spec.m_nSharedByte2 = preset.m_nSharedByte2;
    spec.m_strName.assign(preset.m_strName.GetString(),
                          static_cast<std::size_t>(preset.m_strName.GetLength()));
    spec.m_tail = {preset.m_nHeaderTail0, preset.m_nHeaderTail1, preset.m_nHeaderTail2,
                   preset.m_nHeaderTail3};
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        spec.m_modules.push_back(DescribeModule(*preset.m_modules.GetAt(i)));
    }
    for (int i = 0; i < preset.m_modifiers.GetSize(); ++i) {
        spec.m_modifiers.push_back(DescribeModifier(*preset.m_modifiers.GetAt(i)));
    }
    for (std::size_t k = 0; k < spec.m_blocks.size(); ++k) {
        spec.m_blocks[k] = FromByteArray(&preset.m_blocks[k].m_bytes);
    }
    spec.m_stored = FromByteArray(preset.m_storedMsg.m_pBytes);
    return spec;
}

CModuleSpec DescribeModule(const CFxModule& module) {
    CModuleSpec spec{module.m_nType, module.m_nPosition, module.m_nEffectId, {}};
    for (int i = 0; i < module.m_params.GetSize(); ++i) {
        spec.m_params.push_back(module.m_params.GetAt(i));
    }
    return spec;
}

CModifierSpec DescribeModifier(const CModifier& modifier) {
    CModifierSpec spec{modifier.m_nType, {}, {}};
    for (int i = 0; i < modifier.m_params.GetSize(); ++i) {
        spec.m_params.push_back(modifier.m_params.GetAt(i));
    }
    for (int i = 0; i < modifier.m_links.GetSize(); ++i) {
        spec.m_links.push_back(modifier.m_links.GetAt(i));
    }
    return spec;
}

// Failures are recorded in the running test and give an empty result, so callers need no handler.
// The folder is temporary, and only the bytes read from it survive the call.
Bytes WriteWithSystem(const CPreset& preset) {
    CTempDir dir;
    const std::string strPath = dir.Path("written.syx");
    CSysExFile<CQuarnSysExMsg> file;
    CFileException error;
    if (!file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite, &error)) {
        ADD_FAILURE() << "cannot create " << strPath << ": " << Describe(&error);
        return {};
    }
    try {
        preset.WriteSysEx(file);
        // Closing belongs inside the try block because it can fail like the writing does, and it
        // must come before the file is read back.
        file.Close();
    } catch (CException* e) {
        // The text is taken before Delete, since the exception no longer exists afterwards.
        ADD_FAILURE() << "writing the preset failed: " << Describe(e);
        e->Delete();
        file.Abort();
        return {};
    }
    return ReadFileBytes(strPath);
}

Bytes WriteWithSystem(const CPresetSpec& spec) {
    CPreset preset;
    BuildPreset(spec, preset);
    return WriteWithSystem(preset);
}

void ReadWithSystem(const Bytes& bytes, CPreset& preset) {
    CTempDir dir;
    const std::string strPath = dir.Path("read.syx");
    // Unlike WriteWithSystem, this function lets failures out. They are exceptions thrown by
    // pointer, so a caller that expects one must catch and Delete it; tests of bad input depend on
    // seeing them.
    WriteFileBytes(strPath, bytes);
    CSysExFile<CQuarnSysExMsg> file;
    if (!file.Open(strPath.c_str(), CFile::modeRead)) {
        throw new CFileException(CFileException::fileNotFound, CFileException::kNoOsError,
                                 strPath.c_str());
    }
    preset.ReadSysEx(file);
    file.Close();
}

// ---- Generated presets -------------------------------------------------------------------------

CPresetSpec RandomPreset(std::uint32_t nSeed) {
    // All draws come from one sequence, so adding, removing or reordering a draw changes what
    // follows it for every seed.
    CRandom random(nSeed);
    static const BYTE kProducts[] = {0x56, 0x57, 0x58, 0x5A};
    CPresetSpec spec;
    // The device ID is sent unpacked, where bytes from 0x80 up are not data, so it stops at 0x7F.
    spec.m_nDeviceId = static_cast<BYTE>(random.Between(0, 0x7F));
    spec.m_nProductId = kProducts[random.Between(0, 3)];
    spec.m_nHeaderLead = random.Byte();
    spec.m_nSharedByte1 = random.Byte();
    spec.m_nSharedByte2 = random.Byte();
    spec.m_strName.resize(static_cast<std::size_t>(random.Between(0, 24)));
    for (char& c : spec.m_strName) {
        // Starts at 1 because a zero would end the name on the wire. Values above 0x7F are
        // included, as the payload is packed before it is sent.
        c = static_cast<char>(random.Between(1, 0xFF));
    }
    // The second tail byte is the same for every seed; the other three are drawn.
    spec.m_tail = {random.Byte(), 0x08, random.Byte(), random.Byte()};
    spec.m_nModuleListLead = random.Byte();
    spec.m_nModifierListLead = random.Byte();
    spec.m_nTrailerByte = random.Byte();
    spec.m_modules.resize(static_cast<std::size_t>(random.Count(100)));
    for (CModuleSpec& m : spec.m_modules) {
        m.m_nType = random.Byte();
        m.m_nPosition = random.Byte();
        m.m_nEffectId = static_cast<WORD>(random.Between(0, 0xFFFF));
        m.m_params = random.Params();
    }
    spec.m_modifiers.resize(static_cast<std::size_t>(random.Count(100)));
    for (CModifierSpec& m : spec.m_modifiers) {
        m.m_nType = random.Byte();
        m.m_params = random.Params();
        // 255 is the most links that the one-byte count can announce.
        m.m_links.resize(static_cast<std::size_t>(random.Count(255)));
        for (tagPARAM_LINK& link : m.m_links) {
            link.nModule = random.Byte();
            link.nParam = random.Byte();
            link.value1 = random.Param();
            link.value2 = random.Param();
        }
    }
    for (Bytes& block : spec.m_blocks) {
        block = random.Block();
    }
    spec.m_stored = random.Block();
    return spec;
}

// ---- Comparisons -------------------------------------------------------------------------------

::testing::AssertionResult SameMessages(const Bytes& expectedFile, const Bytes& actualFile) {
    // Both files are decoded first, so a difference is reported by message and field. Malformed
    // input also records its own failures in DecodeFile.
    const std::vector<CMessageSpec> expected = DecodeFile(expectedFile);
    const std::vector<CMessageSpec> actual = DecodeFile(actualFile);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    bool bSame = expected.size() == actual.size();
    std::ostringstream os;
    if (!bSame) {
        os << "expected " << expected.size() << " messages, got " << actual.size() << "\n";
    }
    // Runs to the end of the longer list, so that missing and surplus messages are printed too,
    // with "(none)" on the other side.
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const bool bBoth = i < expected.size() && i < actual.size();
        if (bBoth && expected[i] == actual[i]) {
            continue;
        }
        bSame = false;
        os << "message " << i + 1 << " differs";
        if (bBoth) {
            // The offset is the first place where the payloads part: {1, 2, 3} against {1, 2, 9}
            // gives 2. If one payload is the start of the other, it is the shorter length; if they
            // are equal, it is the full length, and the difference lies in the IDs or flags.
            const Bytes& e = expected[i].m_payload;
            const Bytes& a = actual[i].m_payload;
            os << " (payload from offset "
               << (std::mismatch(e.begin(), e.end(), a.begin(), a.end()).first - e.begin()) << ")";
        }
        os << "\nexpected: ";
        if (i < expected.size()) {
            os << expected[i];
        } else {
            os << "(none)";
        }
        os << "\nactual: ";
        if (i < actual.size()) {
            os << actual[i];
        } else {
            os << "(none)";
        }
        os << "\n";
    }
    // Descriptions can match while the bytes do not, for example when the manufacturer ID differs,
    // which DecodeFile does not keep. The raw comparison makes equality mean identical files.
    if (bSame && expectedFile != actualFile) {
        return SameBytes(expectedFile, actualFile); // same content, different wire form
    }
    if (!bSame) {
        result = ::testing::AssertionFailure() << os.str();
    }
    return result;
}
