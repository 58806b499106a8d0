/*
 * Finds the bounds of SysEx messages in raw bytes by their end bytes, and the length of the
 * manufacturer ID.
 */
#include "WireMessages.h"

#include <algorithm>

namespace {
constexpr std::size_t kExtendedIdLength = 3;
} // namespace

std::size_t CWireMessages::IdLength(const BYTE* pMessage, std::size_t nLength) {
    return nLength > 1 && pMessage[1] == CSysExMsg::kExtendedIdEscape ? kExtendedIdLength : 1;
}

std::size_t CWireMessages::StartOf(const BYTE* pBytes, std::size_t nSize, int nIndex) {
    std::size_t nOffset = 0;
    // The offset steps past an end byte before the count is tested: F0 01 F7 F0 with nIndex 1
    // gives 3. With too few end bytes the result is nSize.
    for (int nEnds = 0; nEnds < nIndex && nOffset < nSize; ++nOffset) {
        nEnds += pBytes[nOffset] == kEnd ? 1 : 0;
    }
    return nOffset;
}

std::vector<std::vector<BYTE>> CWireMessages::Cut(const std::vector<BYTE>& bytes) {
    std::vector<std::vector<BYTE>> messages;
    auto start = bytes.begin();
    while (start != bytes.end()) {
        const auto end = std::find(start, bytes.end(), kEnd);
        const auto stop = end == bytes.end() ? end : end + 1;
        messages.emplace_back(start, stop);
        start = stop;
    }
    return messages;
}
