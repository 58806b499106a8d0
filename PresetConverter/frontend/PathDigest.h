#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

// A path as the run compares paths, held as a 128-bit digest: a run of a whole archive keeps
// one of these, not the path, for every file it must know again later. Two paths share a
// digest with a chance far below that of a bit lost on the disk.
class CPathDigest {
public:
    explicit CPathDigest(const std::string& strKey);

    friend bool operator==(const CPathDigest& a, const CPathDigest& b) {
        return a.m_nHigh == b.m_nHigh && a.m_nLow == b.m_nLow;
    }
    friend bool operator<(const CPathDigest& a, const CPathDigest& b) {
        return a.m_nHigh != b.m_nHigh ? a.m_nHigh < b.m_nHigh : a.m_nLow < b.m_nLow;
    }
    // Each half is already evenly spread.
    struct Hash {
        std::size_t operator()(const CPathDigest& digest) const noexcept {
            return static_cast<std::size_t>(digest.m_nLow);
        }
    };

private:
    std::uint64_t m_nHigh;
    std::uint64_t m_nLow;
};

using CPathDigestSet = std::unordered_set<CPathDigest, CPathDigest::Hash>;
