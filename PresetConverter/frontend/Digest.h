#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

// A 128-bit digest of bytes: of a path as the run compares paths, which a run of a whole archive
// keeps in place of the path for every file it must know again later, and of a file's content,
// which the record of the tool's outputs keeps to know a file again. Two texts share a digest
// with a chance far below that of a bit lost on the disk; it guards against chance, not against
// someone who makes two files alike in it on purpose.
class CDigest {
public:
    CDigest() = default; // of nothing yet: all zero
    explicit CDigest(const std::string& strBytes);
    CDigest(const void* pBytes, std::size_t nSize);

    // 32 hexadecimal digits, and back; false for a text that is no digest's.
    std::string Text() const;
    void AppendText(std::string& strText) const;
    static bool FromText(std::string_view text, CDigest& digest);

    friend bool operator==(const CDigest& a, const CDigest& b) {
        return a.m_nHigh == b.m_nHigh && a.m_nLow == b.m_nLow;
    }
    friend bool operator!=(const CDigest& a, const CDigest& b) { return !(a == b); }
    friend bool operator<(const CDigest& a, const CDigest& b) {
        return a.m_nHigh != b.m_nHigh ? a.m_nHigh < b.m_nHigh : a.m_nLow < b.m_nLow;
    }
    // Each half is already evenly spread.
    struct Hash {
        std::size_t operator()(const CDigest& digest) const noexcept {
            return static_cast<std::size_t>(digest.m_nLow);
        }
    };

private:
    std::uint64_t m_nHigh = 0;
    std::uint64_t m_nLow = 0;
};

using CDigestSet = std::unordered_set<CDigest, CDigest::Hash>;
