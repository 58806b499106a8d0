/*
 * Takes a byte stream apart into messages and builds it again. Decode cuts the stream at each
 * 0xF7, DecodeMessage splits off the header and unpacks the payload, and ReadRecords tries to turn
 * a list payload into records. Encode runs the other way through PayloadOf, PutParam and the
 * checksum. Callers may edit m_messages in between; bRecords decides whether the payload or the
 * record lists are written, so the two forms must not be mixed.
 */
#include "PresetFields.h"

#include "support/ValueLimits.h"
#include "support/WirePacking.h"

#include <algorithm>

namespace {
constexpr BYTE kStart = 0xF0;
constexpr BYTE kEnd = 0xF7;
constexpr BYTE kLowSeven = 0x7F;
constexpr BYTE kHighBit = 0x80;
constexpr BYTE kThreeByteIdEscape = 0x00;
constexpr std::size_t kThreeByteIdLength = 3;
constexpr std::size_t kHeaderIdBytes = 3; // device, product, procedure
constexpr std::size_t kListHeadLength = 3;

// Reads a payload front to back; every read past its end sets the failure flag.
class CPayloadReader {
public:
    // Keeps a reference, so the payload must outlive the reader and stay unchanged while it reads.
    explicit CPayloadReader(const WireBytes& bytes) : m_bytes(bytes) {}

    bool Failed() const { return m_bFailed; }
    // Past the end it returns 0 and leaves the position alone. The failure flag is never reset, so
    // callers can read several fields and test once.
    BYTE Byte() {
        if (m_nAt >= m_bytes.size()) {
            m_bFailed = true;
            return 0;
        }
        return m_bytes[m_nAt++];
    }
    // A lead byte up to 0x7F is the value itself, with width 0. Otherwise its low seven bits give
    // the number of value bytes that follow.
    tagPARAM Param() {
        const BYTE nLead = Byte();
        if (nLead <= kLowSeven) {
            return {nLead, 0};
        }
        const int nSize = nLead & kLowSeven;
        // Also keeps the loops below within the wire array.
        if (nSize == 0 || nSize > kLongestWidth) {
            m_bFailed = true;
            return {0, 0};
        }
        BYTE wire[kLongestWidth] = {};
        for (int k = 0; k < nSize; ++k) {
            wire[k] = Byte();
        }
        // With 0x82 0x12 0x34, k = 0 takes 0x34 and k = 1 takes 0x12 shifted by 8, giving 0x1234.
        // With 0x83 0x11 0x22 0x33 the last byte has no partner, giving 0x331122.
        std::uint32_t nValue = 0;
        for (int k = 0; k < nSize; ++k) {
            // Bytes come low first in pairs exchanged; an odd last byte stays in its place.
            const int nAt = (k ^ 1) < nSize ? k ^ 1 : k;
            nValue |= static_cast<std::uint32_t>(wire[nAt]) << (kBitsPerByte * k);
        }
        // Shorter widths are not sign-extended: 0x81 0xFF reads as 255. Only a four-byte value can
        // come out negative.
        return {static_cast<int>(nValue), nSize};
    }
    WireBytes Rest() const {
        // The position never passes the size, so this range is valid even after a failed read.
        return WireBytes(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_nAt), m_bytes.end());
    }

private:
    const WireBytes& m_bytes;
    std::size_t m_nAt = 0;
    bool m_bFailed = false;
};

// The inverse of Param. It keeps the given width even where fewer bytes would do: value 5 of width
// 1 becomes 0x81 0x05, not 0x05. Value 200 of width 0 does not fit the short form and becomes 0x84
// 0x00 0xC8 0x00 0x00.
void PutParam(WireBytes& out, const tagPARAM& param) {
    if (param.nSize == 0 && param.nValue >= 0 && param.nValue <= kLowSeven) {
        out.push_back(static_cast<BYTE>(param.nValue));
        return;
    }
    // A width of 0 that cannot hold the value, or one out of range, takes all four bytes.
    const int nSize =
        param.nSize >= 1 && param.nSize <= kLongestWidth ? param.nSize : kLongestWidth;
    out.push_back(static_cast<BYTE>(kHighBit | nSize));
    const auto nValue = static_cast<std::uint32_t>(param.nValue);
    BYTE wire[kLongestWidth] = {};
    // Bytes above the width are dropped: 0x1234 at width 1 is written as 0x34.
    for (int k = 0; k < nSize; ++k) {
        const int nAt = (k ^ 1) < nSize ? k ^ 1 : k;
        wire[nAt] = static_cast<BYTE>(nValue >> (kBitsPerByte * k));
    }
    out.insert(out.end(), wire, wire + nSize);
}

// On FALSE the lists may hold a partial record; ReadRecords clears them.
bool ReadModules(tagFIELDS_MESSAGE& message) {
    CPayloadReader reader(message.payload);
    for (std::size_t i = 0; i < kListHeadLength; ++i) {
        message.listHead.push_back(reader.Byte());
    }
    message.nCount = reader.Byte();
    // The failure test stops a large count over a short payload at the first missing byte.
    for (int i = 0; i < message.nCount && !reader.Failed(); ++i) {
        CModuleSpec module;
        module.m_nType = reader.Byte();
        module.m_nPosition = reader.Byte();
        // Read in a statement of its own because the operands of | have no fixed order of
        // evaluation; the high byte comes first on the wire.
        const BYTE nHigh = reader.Byte();
        module.m_nEffectId = static_cast<WORD>((nHigh << kBitsPerByte) | reader.Byte());
        const int nParams = reader.Byte();
        for (int k = 0; k < nParams && !reader.Failed(); ++k) {
            module.m_params.push_back(reader.Param());
        }
        message.modules.push_back(module);
    }
    message.rest = reader.Rest();
    return !reader.Failed();
}

// Works as ReadModules does, with a second counted list of links in each record. The order of
// reads here must match the order of writes in PayloadOf.
bool ReadModifiers(tagFIELDS_MESSAGE& message) {
    CPayloadReader reader(message.payload);
    for (std::size_t i = 0; i < kListHeadLength; ++i) {
        message.listHead.push_back(reader.Byte());
    }
    message.nCount = reader.Byte();
    for (int i = 0; i < message.nCount && !reader.Failed(); ++i) {
        CModifierSpec modifier;
        modifier.m_nType = reader.Byte();
        const int nParams = reader.Byte();
        for (int k = 0; k < nParams && !reader.Failed(); ++k) {
            modifier.m_params.push_back(reader.Param());
        }
        const int nLinks = reader.Byte();
        for (int k = 0; k < nLinks && !reader.Failed(); ++k) {
            tagPARAM_LINK link{};
            link.nModule = reader.Byte();
            link.nParam = reader.Byte();
            link.value1 = reader.Param();
            link.value2 = reader.Param();
            modifier.m_links.push_back(link);
        }
        message.modifiers.push_back(modifier);
    }
    message.rest = reader.Rest();
    return !reader.Failed();
}

// Takes the records out of a list payload; a payload they do not fill stays as it is.
void ReadRecords(tagFIELDS_MESSAGE& message) {
    bool bRead = false;
    if (message.nProcedureId == CPresetFields::kModuleListProcedure) {
        bRead = ReadModules(message);
    } else if (message.nProcedureId == CPresetFields::kModifierListProcedure) {
        bRead = ReadModifiers(message);
    }
    // Only one form is kept, so an edit to the records cannot disagree with a stale payload.
    if (bRead) {
        message.bRecords = true;
        message.payload.clear();
    } else {
        message.listHead.clear();
        message.modules.clear();
        message.modifiers.clear();
        message.rest.clear();
    }
}

WireBytes PayloadOf(const tagFIELDS_MESSAGE& message) {
    if (!message.bRecords) {
        return message.payload;
    }
    WireBytes out = message.listHead;
    // Written as it stands, not taken from the list sizes, so a caller can make the count differ
    // from the records that follow.
    out.push_back(message.nCount);
    for (const CModuleSpec& module : message.modules) {
        out.push_back(module.m_nType);
        out.push_back(module.m_nPosition);
        out.push_back(static_cast<BYTE>(module.m_nEffectId >> kBitsPerByte));
        out.push_back(static_cast<BYTE>(module.m_nEffectId));
        // This count does come from the list and is cut to one byte: 256 parameters would be
        // written as 0. The same holds for a modifier's parameters and links.
        out.push_back(static_cast<BYTE>(module.m_params.size()));
        for (const tagPARAM& param : module.m_params) {
            PutParam(out, param);
        }
    }
    for (const CModifierSpec& modifier : message.modifiers) {
        out.push_back(modifier.m_nType);
        out.push_back(static_cast<BYTE>(modifier.m_params.size()));
        for (const tagPARAM& param : modifier.m_params) {
            PutParam(out, param);
        }
        out.push_back(static_cast<BYTE>(modifier.m_links.size()));
        for (const tagPARAM_LINK& link : modifier.m_links) {
            out.push_back(link.nModule);
            out.push_back(link.nParam);
            PutParam(out, link.value1);
            PutParam(out, link.value2);
        }
    }
    out.insert(out.end(), message.rest.begin(), message.rest.end());
    return out;
}

// One message from its 0xF0 to its 0xF7.
bool DecodeMessage(const BYTE* pFrom, std::size_t nLength, tagFIELDS_MESSAGE& message) {
    if (nLength < 2 || pFrom[0] != kStart) {
        return false;
    }
    const std::size_t nIdLength = pFrom[1] == kThreeByteIdEscape ? kThreeByteIdLength : 1;
    const std::size_t nPacked = 1 + nIdLength + kHeaderIdBytes;
    // With a one-byte ID the packed data starts at index 5, so the shortest message has 7 bytes;
    // with a three-byte ID it has 9. This also keeps the length passed to UnpackPayload from
    // wrapping below zero.
    if (nLength < nPacked + 2) { // the checksum and the 0xF7
        return false;
    }
    message.manufacturerId.assign(pFrom + 1, pFrom + 1 + nIdLength);
    message.nDeviceId = pFrom[nPacked - 3];
    message.nProductId = pFrom[nPacked - 2];
    message.nProcedureId = pFrom[nPacked - 1];
    message.bRecords = false;
    message.payload = UnpackPayload(pFrom + nPacked, nLength - nPacked - 2);
    ReadRecords(message);
    return true;
}

void EncodeMessage(const tagFIELDS_MESSAGE& message, WireBytes& out) {
    // Messages are appended to one buffer, so the start is remembered to keep earlier messages out
    // of this checksum.
    const std::size_t nFirst = out.size();
    out.push_back(kStart);
    out.insert(out.end(), message.manufacturerId.begin(), message.manufacturerId.end());
    out.push_back(message.nDeviceId);
    out.push_back(message.nProductId);
    out.push_back(message.nProcedureId);
    const WireBytes packed = PackPayload(PayloadOf(message));
    out.insert(out.end(), packed.begin(), packed.end());
    // The reader's test: the XOR from the byte after 0xF0 to the checksum is zero.
    out.push_back(WireChecksum(out.data() + nFirst + 1, out.data() + out.size()));
    out.push_back(kEnd);
}
} // namespace

// Messages must follow each other without a gap, as each must start with 0xF0. On FALSE the
// messages decoded before the bad one stay in m_messages; empty input gives FALSE too.
bool CPresetFields::Decode(const BYTE* pData, std::size_t nSize) {
    m_messages.clear();
    std::size_t nAt = 0;
    while (nAt < nSize) {
        const BYTE* pEnd = std::find(pData + nAt, pData + nSize, kEnd);
        if (pEnd == pData + nSize) {
            return false;
        }
        // The added 1 counts the 0xF7 itself, so the next message starts right after it.
        const auto nLength = static_cast<std::size_t>(pEnd - (pData + nAt)) + 1;
        tagFIELDS_MESSAGE message{};
        if (!DecodeMessage(pData + nAt, nLength, message)) {
            return false;
        }
        m_messages.push_back(std::move(message));
        nAt += nLength;
    }
    return !m_messages.empty();
}

WireBytes CPresetFields::Encode() const {
    WireBytes out;
    for (const tagFIELDS_MESSAGE& message : m_messages) {
        EncodeMessage(message, out);
    }
    return out;
}

// The pointers lead into m_messages and go stale once that vector grows, shrinks or is decoded
// anew. A list whose records did not read is left out, although its procedure matches.
std::vector<tagFIELDS_MESSAGE*> CPresetFields::ModuleLists() {
    std::vector<tagFIELDS_MESSAGE*> lists;
    for (tagFIELDS_MESSAGE& message : m_messages) {
        if (message.bRecords && message.nProcedureId == kModuleListProcedure) {
            lists.push_back(&message);
        }
    }
    return lists;
}

std::vector<tagFIELDS_MESSAGE*> CPresetFields::ModifierLists() {
    std::vector<tagFIELDS_MESSAGE*> lists;
    for (tagFIELDS_MESSAGE& message : m_messages) {
        // Tests bRecords as well, since a modifier list that did not read has its bytes in payload
        // and no records to change.
        if (message.bRecords && message.nProcedureId == kModifierListProcedure) {
            lists.push_back(&message);
        }
    }
    return lists;
}
