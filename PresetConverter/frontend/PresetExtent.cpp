/*
 * Scans for message start and end bytes, without decoding what lies between, to find where reading
 * can stop. Take keeps its state between calls, so a message may span several pieces, while Of
 * runs a fresh object over one whole buffer.
 */
#include "PresetExtent.h"

#include "WireMessages.h"

#include <algorithm>
#include <cstring>

CPresetExtent::CPresetExtent(std::uint64_t nLargest) : m_nLargest(nLargest) {}

std::size_t CPresetExtent::Take(const BYTE* pBytes, std::size_t nSize) {
    if (m_bStopped) {
        return 0;
    }
    // One byte past the largest size is taken, for the failure to name it.
    const std::uint64_t nRoom = m_nLargest + 1 - m_nTaken;
    // With a largest size of 10 and 8 bytes taken, up to 3 more are looked at.
    const std::size_t nLooked = static_cast<std::size_t>(std::min<std::uint64_t>(nSize, nRoom));
    std::size_t i = 0;
    while (i < nLooked && !m_bStopped) {
        if (!m_bInMessage) {
            m_bInMessage = pBytes[i] == CWireMessages::kStart;
            m_bStopped = !m_bInMessage;
            ++i;
            continue;
        }
        const void* pEnd = std::memchr(pBytes + i, CWireMessages::kEnd, nLooked - i);
        m_bInMessage = pEnd == nullptr;
        // Without an end byte the whole piece is taken, and the next call goes on inside the
        // message.
        i = pEnd != nullptr ? static_cast<std::size_t>(static_cast<const BYTE*>(pEnd) - pBytes) + 1
                            : nLooked;
    }
    m_nTaken += i;
    m_bStopped = m_bStopped || m_nTaken > m_nLargest;
    return i;
}

std::size_t CPresetExtent::Of(const BYTE* pBytes, std::size_t nSize) {
    CPresetExtent extent;
    return extent.Take(pBytes, nSize);
}
