#pragma once
#include "platform/Types.h"

// What makes a file the same file however its path is spelled: the volume and the file's
// index on it (device and inode number on POSIX).
struct CFileIdentity {
    ULONGLONG m_nVolume = 0;
    ULONGLONG m_nIndex = 0;

    friend bool operator==(const CFileIdentity& a, const CFileIdentity& b) {
        return a.m_nVolume == b.m_nVolume && a.m_nIndex == b.m_nIndex;
    }
    friend bool operator!=(const CFileIdentity& a, const CFileIdentity& b) { return !(a == b); }
};
