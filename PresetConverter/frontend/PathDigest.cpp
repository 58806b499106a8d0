#include "PathDigest.h"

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

std::uint64_t Mix(std::uint64_t n) {
    n = (n ^ (n >> kMixShifts[0])) * kMixFirst;
    n = (n ^ (n >> kMixShifts[1])) * kMixSecond;
    return n ^ (n >> kMixShifts[2]);
}

std::uint64_t HashOf(const std::string& strText, std::uint64_t nSeed, std::uint64_t nMultiplier) {
    std::uint64_t nHash = nSeed ^ strText.size();
    for (std::size_t i = 0; i < strText.size(); i += kWordBytes) {
        std::uint64_t nWord = 0;
        std::memcpy(&nWord, strText.data() + i, std::min(kWordBytes, strText.size() - i));
        nHash = Mix(nHash ^ (nWord * nMultiplier));
    }
    return Mix(nHash);
}
} // namespace

CPathDigest::CPathDigest(const std::string& strKey)
    : m_nHigh(HashOf(strKey, kHighSeed, kHighMultiplier)),
      m_nLow(HashOf(strKey, kLowSeed, kLowMultiplier)) {}
