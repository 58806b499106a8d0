#include "Digest.h"

#include <algorithm>
#include <cstring>

namespace {
// The two halves are two hashes of the text, each from its own seed and multiplier, so that
// texts alike in one are as unlike in the other as any two.
constexpr std::uint64_t kHighSeed = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t kLowSeed = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kHighMultiplier = 0xFF51AFD7ED558CCDULL;
constexpr std::uint64_t kLowMultiplier = 0xC4CEB9FE1A85EC53ULL;
// A 64-bit finaliser that spreads every input bit over the whole word.
constexpr std::uint64_t kMixFirst = 0xBF58476D1CE4E5B9ULL;
constexpr std::uint64_t kMixSecond = 0x94D049BB133111EBULL;
constexpr int kMixShifts[] = {30, 27, 31};
constexpr std::size_t kWordBytes = sizeof(std::uint64_t);
constexpr std::size_t kHalfDigits = 2 * kWordBytes;

std::uint64_t Mix(std::uint64_t n) {
    n = (n ^ (n >> kMixShifts[0])) * kMixFirst;
    n = (n ^ (n >> kMixShifts[1])) * kMixSecond;
    return n ^ (n >> kMixShifts[2]);
}

// Both halves in one pass over the bytes, each word read once.
void HashOf(const unsigned char* pBytes, std::size_t nSize, std::uint64_t& nHigh,
            std::uint64_t& nLow) {
    nHigh = kHighSeed ^ nSize;
    nLow = kLowSeed ^ nSize;
    for (std::size_t i = 0; i < nSize; i += kWordBytes) {
        std::uint64_t nWord = 0;
        std::memcpy(&nWord, pBytes + i, std::min(kWordBytes, nSize - i));
        nHigh = Mix(nHigh ^ (nWord * kHighMultiplier));
        nLow = Mix(nLow ^ (nWord * kLowMultiplier));
    }
    nHigh = Mix(nHigh);
    nLow = Mix(nLow);
}

bool HalfFromText(std::string_view text, std::size_t nAt, std::uint64_t& nHalf) {
    nHalf = 0;
    for (std::size_t i = nAt; i < nAt + kHalfDigits; ++i) {
        const char c = text[i];
        const int nDigit = c >= '0' && c <= '9'   ? c - '0'
                           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                  : -1;
        if (nDigit < 0) {
            return false;
        }
        nHalf = (nHalf << 4) | static_cast<std::uint64_t>(nDigit);
    }
    return true;
}
} // namespace

CDigest::CDigest(const std::string& strBytes) : CDigest(strBytes.data(), strBytes.size()) {}

CDigest::CDigest(const void* pBytes, std::size_t nSize) {
    HashOf(static_cast<const unsigned char*>(pBytes), nSize, m_nHigh, m_nLow);
}

std::string CDigest::Text() const {
    std::string strText;
    AppendText(strText);
    return strText;
}

void CDigest::AppendText(std::string& strText) const {
    static const char kDigits[] = "0123456789abcdef";
    constexpr int kDigitBits = 4;
    constexpr std::uint64_t kDigitMask = 0xF;
    for (const std::uint64_t nHalf : {m_nHigh, m_nLow}) {
        for (int nShift = static_cast<int>(kHalfDigits - 1) * kDigitBits; nShift >= 0;
             nShift -= kDigitBits) {
            strText += kDigits[(nHalf >> nShift) & kDigitMask];
        }
    }
}

bool CDigest::FromText(std::string_view text, CDigest& digest) {
    return text.size() == 2 * kHalfDigits && HalfFromText(text, 0, digest.m_nHigh) &&
           HalfFromText(text, kHalfDigits, digest.m_nLow);
}
