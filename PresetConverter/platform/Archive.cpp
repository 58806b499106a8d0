/*
 * Moves raw bytes between a caller's buffer and the stream, refusing calls that go against the
 * archive's mode.
 */
#include "platform/Archive.h"

#include "platform/FileException.h"
#include "platform/InvalidArgException.h"

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (!IsLoading() || (lpBuf == nullptr && nMax > 0)) {
        CInvalidArgException::Throw();
    }
    // A short count raises nothing: asking for 10 bytes with 4 left returns 4.
    return static_cast<UINT>(m_stream.sgetn(static_cast<char*>(lpBuf), nMax));
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    if (!IsStoring() || (lpBuf == nullptr && nMax > 0)) {
        CInvalidArgException::Throw();
    }
    // Fewer bytes taken than offered counts as a failure.
    if (m_stream.sputn(static_cast<const char*>(lpBuf), nMax) !=
        static_cast<std::streamsize>(nMax)) {
        CFileException::Throw(CFileException::genericException, CFileException::kNoOsError,
                              nullptr);
    }
}
