#pragma once
#include "platform/Types.h"

#include <string>

// An 8-bit string in the ANSI code page: bytes, with no conversion of any kind.
class CString {
public:
    CString() = default;
    // A NULL pointer gives an empty string.
    CString(const char* lpsz); // NOLINT(google-explicit-constructor): strings convert freely
    CString(const char* pch, int nLength);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    const char* GetString() const { return m_str.c_str(); }
    operator const char*() const { return m_str.c_str(); }
    char GetAt(int nIndex) const;

    // The last nCount characters, or the whole string when it is shorter.
    CString Right(int nCount) const;
    // ASCII letters A to Z become a to z; every other byte stays.
    CString& MakeLower();

    CString& operator+=(const CString& other);
    friend CString operator+(const CString& a, const CString& b);
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_str != b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a == CString(b); }
    friend bool operator!=(const CString& a, const char* b) { return a != CString(b); }

private:
    std::string m_str;
};
