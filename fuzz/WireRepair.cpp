/*
 * Walks the bytes from one 0xF7 to the next and mends each piece in place in a copy of the input,
 * so the length never changes.
 */
#include "WireRepair.h"

#include "support/WirePacking.h"
#include "sysex/QuarnSysExMsg.h"

#include <algorithm>

namespace {
// 0xF0 (or any first byte), the checksum and the closing 0xF7 at the least.
constexpr std::size_t kShortestMended = 3;

void RepairChecksum(BYTE* pMessage, std::size_t nLength) {
    if (nLength < kShortestMended) {
        return;
    }
    const std::size_t nChecksum = nLength - 2;
    const BYTE nSum =
        WireChecksum(pMessage + CQuarnSysExMsg::kChecksumStartReading, pMessage + nChecksum);
    BYTE nMended = static_cast<BYTE>((pMessage[nChecksum] & CQuarnSysExMsg::kHighBit) | nSum);
    // A sum of 0x77 with bit 7 kept would give 0xF7 and end the message one byte early; dropping
    // bit 7 leaves 0x77, which passes the same test.
    if (nMended == CSysExMsg::kEnd) {
        nMended &= CQuarnSysExMsg::kDataMask;
    }
    pMessage[nChecksum] = nMended;
}
} // namespace

WireBytes RepairChecksums(const BYTE* pData, std::size_t nSize) {
    WireBytes bytes(pData, pData + nSize);
    auto start = bytes.begin();
    for (;;) {
        const auto end = std::find(start, bytes.end(), CSysExMsg::kEnd);
        if (end == bytes.end()) {
            return bytes;
        }
        RepairChecksum(&*start, static_cast<std::size_t>(end - start) + 1);
        start = end + 1;
    }
}
