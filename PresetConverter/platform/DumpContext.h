#pragma once
#include "platform/Types.h"

#include <ostream>

// Diagnostic output to a stream.
class CDumpContext {
public:
    explicit CDumpContext(std::ostream& stream) : m_stream(stream) {}
    CDumpContext(const CDumpContext&) = delete;
    CDumpContext& operator=(const CDumpContext&) = delete;

    CDumpContext& operator<<(const char* lpsz);
    CDumpContext& operator<<(int n);
    CDumpContext& operator<<(const void* p);

    // nBytes bytes as hexadecimal, nWidth to a line, each line headed by lpszLine.
    void HexDump(const char* lpszLine, const BYTE* pby, int nBytes, int nWidth);

private:
    std::ostream& m_stream;
};
