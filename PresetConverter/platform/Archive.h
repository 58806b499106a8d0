#pragma once
#include "platform/Types.h"

#include <streambuf>

// An archive over a byte stream, either loading objects from it or storing them into it.
class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(std::streambuf& stream, Mode nMode) : m_stream(stream), m_nMode(nMode) {}
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return m_nMode == load; }
    BOOL IsStoring() const { return m_nMode == store; }

    // Reads up to nMax bytes; returns how many were read, 0 at the end of the stream.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);

private:
    std::streambuf& m_stream;
    const Mode m_nMode;
};
