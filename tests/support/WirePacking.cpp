/*
 * Turns a payload into the seven-bit form of the wire and back, and computes the checksum over it;
 * UnpackPayload gives back what PackPayload was given, and no state is kept between calls.
 */
#include "WirePacking.h"

#include <algorithm>

namespace {
constexpr BYTE kLowSeven = 0x7F;
constexpr BYTE kHighBit = 0x80;
constexpr std::size_t kGroup = 7;
constexpr int kFirstHighBit = 6; // where the high-bits byte keeps its group's first byte's bit
} // namespace

Bytes PackPayload(const Bytes& payload) {
    Bytes packed;
    // Ten payload bytes make groups of 7 and 3, and so 8 + 4 = 12 packed bytes; an empty payload
    // packs to nothing.
    for (std::size_t i = 0; i < payload.size(); i += kGroup) {
        const std::size_t nGroup = std::min(kGroup, payload.size() - i);
        BYTE nHighBits = 0;
        for (std::size_t k = 0; k < nGroup; ++k) {
            if ((payload[i + k] & kHighBit) != 0) {
                nHighBits = static_cast<BYTE>(nHighBits | (1 << (kFirstHighBit - k)));
            }
        }
        packed.push_back(nHighBits);
        for (std::size_t k = 0; k < nGroup; ++k) {
            packed.push_back(payload[i + k] & kLowSeven);
        }
    }
    return packed;
}

Bytes UnpackPayload(const BYTE* pPacked, std::size_t nLength) {
    Bytes payload;
    for (std::size_t i = 0; i < nLength; i += kGroup + 1) {
        const BYTE nHighBits = pPacked[i];
        // The second bound ends a short last group; a lone high-bits byte at the end yields no
        // data.
        for (std::size_t k = 0; k < kGroup && i + 1 + k < nLength; ++k) {
            const BYTE nHigh = ((nHighBits >> (kFirstHighBit - k)) & 1) != 0 ? kHighBit : 0;
            payload.push_back(static_cast<BYTE>(pPacked[i + 1 + k] | nHigh));
        }
    }
    return payload;
}

BYTE WireChecksum(const BYTE* pFrom, const BYTE* pTo) {
    BYTE nSum = 0;
    for (const BYTE* p = pFrom; p != pTo; ++p) {
        nSum ^= *p;
    }
    return nSum & kLowSeven;
}
