/*
 * Turns a failed file operation into an exception that carries a cause, the system's error number
 * and a path. ThrowOsError derives the cause from the number and passes both to Throw, which
 * allocates the exception for its catcher to release. GetErrorMessage later builds the user's
 * sentence from those three fields.
 */
#include "platform/FileException.h"

#include "platform/OsFile.h"

IMPLEMENT_RUNTIME_CLASS(CFileException, CException, CRuntimeClass::kNoSchema, nullptr)

namespace {
// Each text opens a sentence that the path completes, so a new one must read well before a quoted
// name.
const char* CauseText(int cause) {
    switch (cause) {
    case CFileException::none:
        return "No error occurred with";
    case CFileException::fileNotFound:
        return "Could not find";
    case CFileException::badPath:
        return "The path is not valid:";
    case CFileException::tooManyOpenFiles:
        return "Too many files are open to open";
    case CFileException::accessDenied:
        return "Access was denied to";
    case CFileException::invalidFile:
        return "The file handle is not valid for";
    case CFileException::removeCurrentDir:
        return "The current folder cannot be removed:";
    case CFileException::directoryFull:
        return "The folder is full:";
    case CFileException::badSeek:
        return "A seek went outside the data of";
    case CFileException::hardIO:
        return "A hardware input/output error occurred on";
    case CFileException::sharingViolation:
        return "A sharing violation occurred on";
    case CFileException::lockViolation:
        return "A lock violation occurred on";
    case CFileException::diskFull:
        return "The disk is full while writing";
    case CFileException::endOfFile:
        return "The end of the file was reached in";
    default:
        return "An unexpected error occurred with";
    }
}
} // namespace

CFileException::CFileException(int cause, LONG lOsError, const char* lpszFileName)
    : CException(TRUE), m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName) {}

BOOL CFileException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    // Cause diskFull with path a.bin gives: The disk is full while writing "a.bin", then a colon
    // and the system's own text if an error number is held.
    CString strText(CauseText(m_cause));
    strText += m_strFileName.IsEmpty() ? CString(" an unnamed file")
                                       : CString(" \"") + m_strFileName + "\"";
    if (m_lOsError != kNoOsError) {
        strText += CString(": ") + OsErrorText(m_lOsError);
    }
    return ProvideErrorText(strText, lpszError, nMaxError, pnHelpContext);
}

void CFileException::Throw(int cause, LONG lOsError, const char* lpszFileName) {
    throw new CFileException(cause, lOsError, lpszFileName);
}

void CFileException::ThrowOsError(LONG lOsError, const char* lpszFileName) {
    Throw(OsErrorToCause(lOsError), lOsError, lpszFileName);
}

bool CFileException::IsReadOnlyMedium() const {
    // kNoOsError is ruled out first, because it stands for the absence of a system number and
    // cannot be classified.
    return m_lOsError != kNoOsError && OsIsReadOnlyMedium(m_lOsError);
}
