/*
 * Writes a block of bytes to a path through a replacing open, and turns a failure to open, write
 * or close into a CFailure with the path.
 */
#include "WholeFile.h"

#include "frontend/Failure.h"
#include "platform/CaughtFailure.h"
#include "platform/File.h"

const unsigned CWholeFile::kOpenFlags =
    CFile::modeCreate | CFile::modeWrite | CFile::osReplaceAtomically;

void CWholeFile::Write(const std::string& strPath, const void* pData, std::size_t nSize,
                       const char* lpszCannot) {
    CFile file;
    CFileException error(CFileException::none, CFileException::kNoOsError, nullptr);
    if (!file.Open(strPath.c_str(), kOpenFlags, &error)) {
        throw CFailure::FromOpenError(strPath, lpszCannot, error);
    }
    try {
        file.Write(pData, static_cast<UINT>(nSize));
        // Inside the try, so that a failing close also ends in Abort and a CFailure.
        file.Close();
    } catch (...) {
        CException* e = CaughtFailure();
        file.Abort();
        throw CFailure::FromException(strPath, lpszCannot, e);
    }
}
