/*
 * Collects a preset dump from MIDI input that may arrive in chunks of any size. Take feeds bytes
 * one at a time to TakeByte, which drops traffic outside SysEx and appends message bytes to one
 * buffer. At each end byte, EndMessage checks the sender: the first message must be a preset
 * header of a known product, and later ones must come from the same sender. The message count, the
 * in-message flag and the buffer carry over between calls, so a message may span several chunks.
 * Bad input raises CMidiError.
 */
#include "midi/DumpCollector.h"

#include "midi/MidiError.h"

#include "frontend/ProductTable.h"

#include "conversion/ModuleCodes.h"
#include "preset/Preset.h"
#include "sysex/SysExMsg.h"

#include <algorithm>
#include <cstdio>

namespace {
// Status bytes from here on are real-time messages, which may fall even inside a SysEx message.
constexpr unsigned char kFirstRealTime = 0xF8;
// Set in status bytes; data bytes inside a SysEx message stay below it.
constexpr unsigned char kStatusBit = 0x80;
// Bytes of a header that follow the manufacturer ID: device, product, procedure.
constexpr std::size_t kIdBytes = 3;
constexpr std::size_t kExtendedIdLength = 3;
// How much of a message's start a failure shows.
constexpr std::size_t kShownBytes = 7;

// "0x56, 0x57, 0x58 or 0x5A": the products a dump may be of.
std::string KnownProducts() {
    const std::vector<tagPRODUCT_ROW>& rows = CProductTable::InProductOrder();
    std::string strProducts;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The last product is joined with "or", the ones between with commas.
        strProducts += (i == 0                 ? ""
                        : i + 1 == rows.size() ? " or "
                                               : ", ") +
                       CodeText(static_cast<BYTE>(rows[i].nProduct));
    }
    return strProducts;
}

std::string HexBytes(const unsigned char* pBytes, std::size_t nCount) {
    std::string strText;
    for (std::size_t i = 0; i < nCount; ++i) {
        char szByte[4];
        std::snprintf(szByte, sizeof szByte, "%02X", pBytes[i]);
        strText += (i == 0 ? "" : " ") + std::string(szByte);
    }
    return strText;
}

std::string Ordinal(int nMessage) {
    return "message " + std::to_string(nMessage) + " of " + std::to_string(CPreset::kMessageCount);
}
} // namespace

bool CDumpCollector::Take(const std::vector<unsigned char>& bytes) {
    for (unsigned char nByte : bytes) {
        // Once the last message has ended, the rest of the chunk is ignored and cannot raise an
        // error.
        if (IsComplete()) {
            break;
        }
        TakeByte(nByte);
    }
    return IsComplete();
}

bool CDumpCollector::IsComplete() const {
    return m_nMessages == CPreset::kMessageCount;
}

std::string CDumpCollector::DescribeCutShort() const {
    const std::string strAfter = "after " + std::to_string(m_nMessages) + " of its " +
                                 std::to_string(CPreset::kMessageCount) + " messages";
    // m_nMessages counts finished messages, so the open one is the next: with 3 finished, the dump
    // stopped inside message 4, after 3.
    if (m_bInMessage) {
        return "the dump stopped inside " + Ordinal(m_nMessages + 1) + ", " + strAfter;
    }
    return "the dump stopped " + strAfter;
}

void CDumpCollector::TakeByte(unsigned char nByte) {
    // Tested before anything else, so that a clock byte (F8) in mid-message is neither stored nor
    // taken for an interruption.
    if (nByte >= kFirstRealTime) {
        return;
    }
    if (!m_bInMessage) {
        // Outside SysEx, everything but its start is other traffic.
        if (nByte == CSysExMsg::kStart) {
            m_bInMessage = true;
            // An index rather than a pointer, since the buffer may reallocate as it grows.
            m_nMessageStart = m_bytes.size();
            m_bytes.push_back(nByte);
        }
        return;
    }
    // The end byte has the status bit too and must be let through. A new start byte in mid-message
    // counts as an interruption.
    if (nByte != CSysExMsg::kEnd && (nByte & kStatusBit) != 0) {
        throw CMidiError(Ordinal(m_nMessages + 1) + " of the dump was broken off by other MIDI " +
                         "data (status byte " + HexBytes(&nByte, 1) + ") before its end");
    }
    // The limit covers the whole dump, not one message, and stops a message that never ends from
    // filling memory.
    if (m_bytes.size() >= kMaxDumpBytes) {
        throw CMidiError("more bytes arrived than any preset holds: this is no preset dump");
    }
    m_bytes.push_back(nByte);
    if (nByte == CSysExMsg::kEnd) {
        EndMessage();
    }
}

void CDumpCollector::EndMessage() {
    m_bInMessage = false;
    // SenderOf raises on a message too short for a header, so it has to run before the procedure
    // byte is indexed below.
    const std::vector<unsigned char> sender = SenderOf(m_nMessageStart);
    const unsigned char* pStart = m_bytes.data() + m_nMessageStart;
    const std::size_t nLength = m_bytes.size() - m_nMessageStart;
    const std::string strStart = HexBytes(pStart, std::min(nLength, kShownBytes));
    if (m_nMessages == 0) {
        // The sender occupies positions 1 to sender.size(), after the start byte, and the
        // procedure follows it: with a one-byte manufacturer ID the sender is 3 bytes and the
        // procedure is at position 4.
        const unsigned char nProcedure = pStart[sender.size() + 1];
        // The product is the last byte of the sender.
        if (CProductTable::FindByProduct(sender.back()) == nullptr ||
            nProcedure != CPreset::kHeaderProcedure) {
            throw CMidiError("a SysEx message of another device arrived (it starts " + strStart +
                             "); a preset dump starts with a preset's header message, for "
                             "product " +
                             KnownProducts());
        }
        // Fixed by the first message; later messages are compared with it whole, so another device
        // number or product is refused as well.
        m_sender = sender;
    } else if (sender != m_sender) {
        throw CMidiError(Ordinal(m_nMessages + 1) + " of the dump came from another device (it " +
                         "starts " + strStart + ", the dump's first message " +
                         HexBytes(m_bytes.data(), std::min(m_bytes.size(), kShownBytes)) + ")");
    }
    // Counted only after the checks pass, so the error texts above can name this message as
    // m_nMessages + 1.
    ++m_nMessages;
}

std::vector<unsigned char> CDumpCollector::SenderOf(std::size_t nStart) const {
    const std::size_t nLength = m_bytes.size() - nStart;
    const bool bExtended = nLength > 1 && m_bytes[nStart + 1] == CSysExMsg::kExtendedIdEscape;
    // An extended ID is the escape byte and two more. The shortest message accepted is thus 6
    // bytes, or 8 with an extended ID.
    const std::size_t nIdLength = bExtended ? kExtendedIdLength : 1;
    // F0, the manufacturer ID, the three IDs, and at least the closing F7 after them.
    if (nLength < 1 + nIdLength + kIdBytes + 1) {
        throw CMidiError(Ordinal(m_nMessages + 1) + " of the dump is too short for a header (" +
                         HexBytes(m_bytes.data() + nStart, nLength) + ")");
    }
    // The manufacturer ID, the device and the product; the procedure varies.
    const auto first = m_bytes.begin() + static_cast<std::ptrdiff_t>(nStart + 1);
    // Takes 3 bytes, or 5 with an extended ID. The procedure is left out so that messages of one
    // dump compare equal.
    return std::vector<unsigned char>(
        first, first + static_cast<std::ptrdiff_t>(nIdLength + kIdBytes - 1));
}
