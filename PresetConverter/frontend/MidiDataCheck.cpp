/*
 * Looks for the first byte with its top bit set inside a message and says which message and field
 * it is in; an empty string means there is none. WhyNot cuts the messages at each kEnd as it goes,
 * and looks ahead for a message's end only once it has a byte to report, because FieldOf needs the
 * length.
 */
#include "MidiDataCheck.h"

#include "PresetText.h"
#include "WireMessages.h"

namespace {
constexpr BYTE kStatusBit = 0x80;

// What the byte at nIndex of a message of nLength bytes is (0 is its start byte).
std::string FieldOf(const BYTE* pMessage, std::size_t nIndex, std::size_t nLength) {
    const std::size_t nIdLength = CWireMessages::IdLength(pMessage, nLength);
    const char* const kHeaderFields[CWireMessages::kHeaderIds] = {"device ID", "product ID",
                                                                  "procedure ID"};
    // With an ID of one byte, index 1 is the manufacturer ID, 2 the device ID and 3 the product
    // ID.
    if (nIndex <= nIdLength) {
        return "its manufacturer ID";
    }
    if (nIndex - nIdLength <= CWireMessages::kHeaderIds) {
        return std::string("its ") + kHeaderFields[nIndex - nIdLength - 1];
    }
    // The checksum is known only by its place before kEnd, so in a message without its end the
    // last byte counts as data.
    if (nIndex + 2 == nLength && pMessage[nLength - 1] == CWireMessages::kEnd) {
        return "its checksum";
    }
    return "a data byte";
}
} // namespace

std::string CMidiDataCheck::WhyNot(const std::vector<BYTE>& bytes) {
    std::size_t nStart = 0;
    int nMessage = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == CWireMessages::kEnd) {
            nStart = i + 1;
            ++nMessage;
            continue;
        }
        // A message's first byte is passed over, as a start byte has the top bit set by right.
        if (i == nStart || (bytes[i] & kStatusBit) == 0) {
            continue;
        }
        std::size_t nEnd = i;
        while (nEnd < bytes.size() && bytes[nEnd] != CWireMessages::kEnd) {
            ++nEnd;
        }
        // Counts the end byte if there is one: a start at 10 and an end at 20 give 11.
        const std::size_t nLength = nEnd + (nEnd < bytes.size() ? 1 : 0) - nStart;
        return "cannot travel over MIDI: message " + std::to_string(nMessage) + " of " +
               std::to_string(CWireMessages::kPresetMessages) + " holds " +
               CPresetText::Code(bytes[i]) + " at byte " + std::to_string(i) + ", " +
               FieldOf(bytes.data() + nStart, i - nStart, nLength) +
               ", where MIDI carries bytes up to 0x7F alone";
    }
    return std::string();
}
