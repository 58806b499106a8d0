/*
 * Writes text, numbers, pointers and byte blocks to a stream; the operators return the context, so
 * calls can be chained.
 */
#include "platform/DumpContext.h"

#include "platform/InvalidArgException.h"

#include <cstdio>

CDumpContext& CDumpContext::operator<<(const char* lpsz) {
    m_stream << (lpsz != nullptr ? lpsz : "(null)");
    return *this;
}

CDumpContext& CDumpContext::operator<<(int n) {
    m_stream << n;
    return *this;
}

CDumpContext& CDumpContext::operator<<(const void* p) {
    m_stream << p;
    return *this;
}

void CDumpContext::HexDump(const char* lpszLine, const BYTE* pby, int nBytes, int nWidth) {
    if (nBytes < 0 || nWidth < 1 || (pby == nullptr && nBytes > 0)) {
        CInvalidArgException::Throw();
    }
    // Each pass writes one line, the last perhaps shorter: 20 bytes at width 16 give lines of 16
    // and 4.
    for (int i = 0; i < nBytes; i += nWidth) {
        *this << lpszLine;
        for (int j = i; j < i + nWidth && j < nBytes; ++j) {
            // Room for a space, two digits and the terminator.
            char szByte[4];
            std::snprintf(szByte, sizeof szByte, " %02X", pby[j]);
            m_stream << szByte;
        }
        m_stream << '\n';
    }
}
