/*
 * Turns a stream of MIDI bytes, cut anywhere, into one dump of nine SysEx messages. Take queues
 * the bytes and feeds them singly to TakeByte, which tracks whether a message is open and calls
 * EndMessage at its end byte. EndMessage counts the message, restarts the dump, passes the message
 * over or raises an error. Once Take returns true, TakeDump must be called before more bytes are
 * processed; what came behind the dump stays queued.
 */
#include "midi/DumpCollector.h"

#include "midi/MidiError.h"

#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"
#include "frontend/WireMessages.h"

#include <algorithm>
#include <cstdio>

namespace {
// Status bytes from here on are real-time messages, which may fall even inside a SysEx message.
constexpr unsigned char kFirstRealTime = 0xF8;
constexpr unsigned char kStatusBit = 0x80;
// How much of a message's start a failure shows.
constexpr std::size_t kShownBytes = 7;

// "0x56, 0x57, 0x58 or 0x5A": the products a dump may be of.
std::string KnownProducts() {
    const std::vector<tagPRODUCT_ROW>& rows = CProductTable::InProductOrder();
    std::string strProducts;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        strProducts += (i == 0                 ? ""
                        : i + 1 == rows.size() ? " or "
                                               : ", ") +
                       CPresetText::Code(static_cast<BYTE>(rows[i].nProduct));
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
    return "message " + std::to_string(nMessage) + " of " +
           std::to_string(CWireMessages::kPresetMessages);
}
} // namespace

bool CDumpCollector::Take(const std::vector<unsigned char>& bytes) {
    // New bytes go behind those left over from an earlier call, so the order of arrival is kept.
    m_waiting.insert(m_waiting.end(), bytes.begin(), bytes.end());
    std::size_t nTaken = 0;
    // Stops right at the ninth message's end byte, so that the next dump's bytes do not mix with
    // this one's.
    while (nTaken < m_waiting.size() && !IsComplete()) {
        TakeByte(m_waiting[nTaken++]);
    }
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(nTaken));
    return IsComplete();
}

std::vector<unsigned char> CDumpCollector::TakeDump() {
    std::vector<unsigned char> dump;
    // The swap also empties m_bytes. m_waiting and m_notes are left alone: the first belongs to
    // the next dump, the second to TakeNotes.
    dump.swap(m_bytes);
    m_sender.clear();
    m_nMessageStart = 0;
    m_nMessages = 0;
    m_bInMessage = false;
    return dump;
}

bool CDumpCollector::IsComplete() const {
    return m_nMessages == CWireMessages::kPresetMessages;
}

std::vector<std::string> CDumpCollector::TakeNotes() {
    std::vector<std::string> notes;
    notes.swap(m_notes);
    return notes;
}

std::string CDumpCollector::DescribeCutShort() const {
    const std::string strAfter = "after " + std::to_string(m_nMessages) + " of its " +
                                 std::to_string(CWireMessages::kPresetMessages) + " messages";
    // m_nMessages counts finished messages, so the open one is the next: after 6 it is "message 7
    // of 9".
    if (m_bInMessage) {
        return "the dump stopped inside " + Ordinal(m_nMessages + 1) + ", " + strAfter;
    }
    return "the dump stopped " + strAfter;
}

void CDumpCollector::TakeByte(unsigned char nByte) {
    // Tested before anything else, so that a clock byte between two data bytes neither ends the
    // message nor gets into the dump.
    if (nByte >= kFirstRealTime) {
        return;
    }
    // A new start byte counts as a break too, since it has the status bit and is not the end byte.
    // Before a dump, PassOver closes the broken message and control goes on below, where that same
    // byte can open the next one.
    if (m_bInMessage && nByte != CWireMessages::kEnd && (nByte & kStatusBit) != 0) {
        if (m_nMessages > 0) {
            throw CMidiError(Ordinal(m_nMessages + 1) + " of the dump was broken off by other " +
                             "MIDI data (status byte " + HexBytes(&nByte, 1) + ") before its end");
        }
        // Before the dump, it was some other device's; the byte starts what comes next.
        PassOver("passed over a SysEx message broken off by other MIDI data (status byte " +
                 HexBytes(&nByte, 1) + ")");
    }
    if (!m_bInMessage) {
        // Outside SysEx, everything but its start is other traffic.
        if (nByte == CWireMessages::kStart) {
            m_bInMessage = true;
            // Messages lie back to back in m_bytes, so the current size is the offset of the one
            // now starting.
            m_nMessageStart = m_bytes.size();
            m_bytes.push_back(nByte);
        }
        return;
    }
    // The limit of 16777216 bytes is for the dump gathered so far, not for one message; it stops a
    // message that never ends from filling memory.
    if (m_bytes.size() >= kMaxDumpBytes) {
        throw CMidiError("more bytes arrived than any preset holds: this is no preset dump");
    }
    m_bytes.push_back(nByte);
    if (nByte == CWireMessages::kEnd) {
        EndMessage();
    }
}

void CDumpCollector::EndMessage() {
    m_bInMessage = false;
    const unsigned char* pStart = m_bytes.data() + m_nMessageStart;
    const std::size_t nLength = m_bytes.size() - m_nMessageStart;
    // Must come first: SenderOf and the procedure byte below are read at offsets that a shorter
    // message does not have.
    if (!HasHeader(m_nMessageStart)) {
        const std::string strShort = "too short for a header (" + HexBytes(pStart, nLength) + ")";
        if (m_nMessages == 0) {
            PassOver("passed over a SysEx message " + strShort);
            return;
        }
        throw CMidiError(Ordinal(m_nMessages + 1) + " of the dump is " + strShort);
    }
    const std::string strStart = HexBytes(pStart, std::min(nLength, kShownBytes));
    const std::vector<unsigned char> sender = SenderOf(m_nMessageStart);
    // The sender ends with the product ID, and the procedure ID follows it. With a manufacturer ID
    // of one byte the sender has 3 bytes and the procedure is at offset 4; with the three-byte
    // form they are 5 and 6.
    const bool bPresetHeader = CProductTable::FindByProduct(sender.back()) != nullptr &&
                               pStart[1 + sender.size()] == CWireMessages::kHeaderProcedure;
    if (bPresetHeader) {
        if (m_nMessages > 0) {
            m_notes.push_back("the dump started again after " + std::to_string(m_nMessages) +
                              " of its " + std::to_string(CWireMessages::kPresetMessages) +
                              " messages: a preset's header arrived");
            // Drops the earlier messages and moves the new header to the front. pStart no longer
            // points at the message after this, but sender is a copy.
            m_bytes.erase(m_bytes.begin(),
                          m_bytes.begin() + static_cast<std::ptrdiff_t>(m_nMessageStart));
            m_nMessageStart = 0;
            m_nMessages = 0;
        }
        m_sender = sender;
    } else if (m_nMessages == 0) {
        PassOver("passed over a SysEx message of another device (it starts " + strStart +
                 "): a preset dump starts with a preset's header message, for product " +
                 KnownProducts());
        return;
    } else if (sender != m_sender) {
        throw CMidiError(Ordinal(m_nMessages + 1) + " of the dump came from another device (it " +
                         "starts " + strStart + ", the dump's first message " +
                         HexBytes(m_bytes.data(), std::min(m_bytes.size(), kShownBytes)) + ")");
    }
    // Reached by a header, which becomes message 1, or by a later message from the same sender.
    // Messages passed over have returned before this and do not count.
    ++m_nMessages;
}

void CDumpCollector::PassOver(const std::string& strWhy) {
    m_notes.push_back(strWhy);
    // Cuts off just the message in hand, since it is the last thing in m_bytes.
    m_bytes.resize(m_nMessageStart);
    m_bInMessage = false;
}

std::size_t CDumpCollector::IdLength(std::size_t nStart) const {
    return CWireMessages::IdLength(m_bytes.data() + nStart, m_bytes.size() - nStart);
}

// The least length is 6 bytes with a manufacturer ID of one byte (1 + 1 + 3 + 1) and 8 with one of
// three.
bool CDumpCollector::HasHeader(std::size_t nStart) const {
    // F0, the manufacturer ID, the three IDs, and at least the closing F7 after them.
    return m_bytes.size() - nStart >= 1 + IdLength(nStart) + CWireMessages::kHeaderIds + 1;
}

// Needs a message that passed HasHeader, as the range is not checked here.
std::vector<unsigned char> CDumpCollector::SenderOf(std::size_t nStart) const {
    // The manufacturer ID, the device and the product; the procedure varies.
    const auto first = m_bytes.begin() + static_cast<std::ptrdiff_t>(nStart + 1);
    return std::vector<unsigned char>(
        first,
        first + static_cast<std::ptrdiff_t>(IdLength(nStart) + CWireMessages::kHeaderIds - 1));
}
