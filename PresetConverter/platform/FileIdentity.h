#pragma once
#include "platform/Types.h"

#include <cstddef>

// What makes a file the same file however its path is spelled: the volume and the file's
// index on it (device and inode number on POSIX).
struct CFileIdentity {
    ULONGLONG m_nVolume = 0;
    ULONGLONG m_nIndex = 0;

    friend bool operator==(const CFileIdentity& a, const CFileIdentity& b) {
        return a.m_nVolume == b.m_nVolume && a.m_nIndex == b.m_nIndex;
    }
    friend bool operator!=(const CFileIdentity& a, const CFileIdentity& b) { return !(a == b); }
    friend bool operator<(const CFileIdentity& a, const CFileIdentity& b) {
        return a.m_nVolume != b.m_nVolume ? a.m_nVolume < b.m_nVolume : a.m_nIndex < b.m_nIndex;
    }
    // For the sets of files a run keeps.
    struct Hash {
        std::size_t operator()(const CFileIdentity& identity) const noexcept {
            return static_cast<std::size_t>(identity.m_nIndex ^ (identity.m_nVolume << 1));
        }
    };
};
