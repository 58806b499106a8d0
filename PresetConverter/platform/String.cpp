/*
 * Checked construction and access over a std::string; bad lengths and indexes go to
 * CInvalidArgException::Throw before the text is touched.
 */
#include "platform/String.h"

#include "platform/InvalidArgException.h"

CString::CString(const char* lpsz) {
    // A std::string must not be assigned from a null pointer.
    if (lpsz != nullptr) {
        m_str = lpsz;
    }
}

CString::CString(const char* pch, int nLength) {
    if (nLength < 0 || (pch == nullptr && nLength > 0)) {
        CInvalidArgException::Throw();
    }
    // A null pointer with length 0 passes the check and leaves the string empty.
    if (nLength > 0) {
        m_str.assign(pch, static_cast<std::size_t>(nLength));
    }
}

char CString::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetLength()) {
        CInvalidArgException::Throw();
    }
    return m_str[static_cast<std::size_t>(nIndex)];
}

CString CString::Right(int nCount) const {
    if (nCount < 0) {
        CInvalidArgException::Throw();
    }
    // Also keeps the subtraction below from wrapping: Right(2) of "abc" starts at 3 - 2 = 1 and
    // gives "bc".
    if (nCount >= GetLength()) {
        return *this;
    }
    return CString(m_str.c_str() + (m_str.size() - static_cast<std::size_t>(nCount)), nCount);
}

CString& CString::MakeLower() {
    for (char& c : m_str) {
        // Compared by range, so the result does not depend on the locale.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return *this;
}

CString& CString::operator+=(const CString& other) {
    m_str += other.m_str;
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}
