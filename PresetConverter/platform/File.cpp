#include "platform/File.h"

#include "platform/TestSeams.h"

#include <algorithm>
#include <atomic>
#include <cstring>

IMPLEMENT_RUNTIME_CLASS(CFile, CObject, CRuntimeClass::kNoSchema, nullptr)

namespace {
// A regular file is read in one chunk of its size (plus one byte, which shows its end) up to
// the largest chunk; the rest of it, and any other file, in chunks of the usual size.
constexpr ULONGLONG kUsualChunk = 64 * 1024;
constexpr ULONGLONG kSmallestChunk = 4 * 1024;
constexpr ULONGLONG kLargestChunk = 1024 * 1024;
constexpr unsigned kTemporaryNameAttempts = 100;

// The fault seam: the calls made so far by kind, and the one call that is to fail.
std::atomic<ULONGLONG> g_nOsCalls[kOsCallKinds] = {};
std::atomic<int> g_nFaultKind{-1};
std::atomic<ULONGLONG> g_nFaultAt{0};
std::atomic<LONG> g_lFaultError{0};

// Counts a call of that kind; the error number it is to fail with, or 0.
LONG CountOsCall(OsCall nKind) {
    const ULONGLONG nNumber = g_nOsCalls[nKind].fetch_add(1) + 1;
#if defined(PRESETCONV_STOP_SEAM) && !defined(_WIN32)
    OsStopAtCall(nKind, nNumber);
#endif
    if (g_nFaultKind.load() == nKind && g_nFaultAt.load() == nNumber) {
        return g_lFaultError.load();
    }
    return 0;
}

// Makes the call unless the seam fails it.
template <class TCall> LONG OsCallThroughSeam(OsCall nKind, TCall&& call) {
    const LONG lFault = CountOsCall(nKind);
    return lFault != 0 ? lFault : call();
}

LONG SeamOpen(const char* lpszPath, UINT nOpenFlags, OsHandle& hFile, OsFileStatus* pStatus) {
    return OsCallThroughSeam(kOsOpen, [&] { return OsOpen(lpszPath, nOpenFlags, hFile, pStatus); });
}

LONG SeamClose(OsHandle hFile) {
    const LONG lError = OsClose(hFile); // the handle is released whatever the result
    const LONG lFault = CountOsCall(kOsClose);
    return lFault != 0 ? lFault : lError;
}

void Report(CFileException* pError, LONG lOsError, const char* lpszFileName) {
    if (pError != nullptr) {
        pError->m_cause = OsErrorToCause(lOsError);
        pError->m_lOsError = lOsError;
        pError->m_strFileName = lpszFileName;
    }
}
} // namespace

CFile::CFile() : m_hFile(kNoOsHandle), m_bStatusKnown(FALSE) {
    Reset();
}

CFile::~CFile() {
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
    Abort(); // removes a temporary file that a failed Close left
}

void CFile::Reset() {
    m_identity = CFileIdentity();
    m_readBuffer.RemoveAll();
    m_nReadPosition = 0;
    m_bRegular = FALSE;
    m_bEndOfFile = FALSE;
    m_nSizeLeft = 0;
    m_writeBuffer.RemoveAll();
    m_nHandedOver = 0;
    m_strTempPath = CString();
    m_bUnnamed = FALSE;
    m_strFinalPath = CString();
    m_bReplacing = FALSE;
    m_bDurable = TRUE;
    m_bKeepStatus = FALSE;
    m_nKeptMode = 0;
}

void CFile::KeepWrittenStatus() {
    if (!m_bKeepStatus) {
        return;
    }
    OsFileStatus os;
    if (OsCallThroughSeam(kOsPathStatus, [&] { return OsHandleStatus(m_hFile, os); }) == 0) {
        m_writtenStatus.m_strPath = m_strFileName;
        m_writtenStatus.m_strFinalPath = m_strFinalPath;
        m_writtenStatus.m_bExists = TRUE;
        m_writtenStatus.m_nMode = os.nMode;
        m_writtenStatus.m_identity = os.identity;
        m_writtenStatus.m_nSize = os.nSize;
        m_writtenStatus.m_nModified = os.nModified;
    }
}

BOOL CFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (lpszFileName == nullptr) {
        CInvalidArgException::Throw();
    }
    if (IsOpen()) {
        Abort();
    }
    Reset();
    m_writtenStatus = CPathStatus();
    m_strFileName = lpszFileName;
    const bool bWrite = (nOpenFlags & (modeWrite | modeReadWrite)) != 0;
    const bool bStatusKnown =
        m_bStatusKnown && std::strcmp(m_knownStatus.m_strPath, lpszFileName) == 0;
    m_bStatusKnown = FALSE; // good for one Open only
    if ((nOpenFlags & osReplaceAtomically) && (nOpenFlags & modeCreate) && bWrite) {
        if (!bStatusKnown) {
            GetStatus(lpszFileName, m_knownStatus);
        }
        m_bDurable = (nOpenFlags & osNotDurable) == 0;
        m_bKeepStatus = (nOpenFlags & osKeepStatus) != 0;
        return OpenReplacement(lpszFileName, pError);
    }
    OsFileStatus status;
    const LONG lError = SeamOpen(lpszFileName, nOpenFlags, m_hFile, bWrite ? nullptr : &status);
    if (lError != 0) {
        m_hFile = kNoOsHandle;
        Report(pError, lError, lpszFileName);
        return FALSE;
    }
    if (!bWrite) {
        m_identity = status.identity;
        m_bRegular = status.bRegular;
        m_nSizeLeft = status.nSize;
    }
    return TRUE;
}

BOOL CFile::OpenReplacement(const char* lpszFileName, CFileException* pError) {
    const CPathStatus& status = m_knownStatus;
    LONG lError = status.m_lOsError;
    m_strFinalPath = status.m_strFinalPath;
    if (lError == 0 && status.m_bDirectory) {
        lError = SeamOpen(lpszFileName, modeWrite, m_hFile, nullptr); // the system's own refusal
    } else if (lError == 0 && status.m_bExists) {
        // A file the user may not write is refused, as opening it for writing would be; the
        // rename alone would replace it.
        lError = OsCallThroughSeam(kOsPathStatus, [&] { return OsCheckWritable(m_strFinalPath); });
    } else if (lError == 0) {
        // Nothing to replace: a file without a name, which Close links to the path. It takes
        // one entry of the folder less than a named one, and cannot be left behind.
        lError = OsCallThroughSeam(kOsCreateTemporary,
                                   [&] { return OsCreateUnnamed(m_strFinalPath, m_hFile); });
        m_bUnnamed = lError == 0;
        if (OsIsUnsupported(lError)) {
            lError = 0;
        }
    }
    if (lError == 0 && m_hFile == kNoOsHandle) {
        lError = CreateTemporary();
    }
    if (lError != 0) {
        if (m_hFile != kNoOsHandle) {
            SeamClose(m_hFile);
            m_hFile = kNoOsHandle;
        }
        m_strTempPath = CString();
        Report(pError, lError, lpszFileName);
        return FALSE;
    }
    m_bReplacing = status.m_bExists;
    m_nKeptMode = status.m_nMode;
    return TRUE;
}

LONG CFile::CreateTemporary() {
    for (unsigned nAttempt = 0;; ++nAttempt) {
        // Named before it is made: once the file exists, Abort must find it.
        m_strTempPath = OsTemporarySibling(m_strFinalPath, nAttempt);
        const LONG lError = OsCallThroughSeam(
            kOsCreateTemporary, [&] { return OsCreateExclusive(m_strTempPath, m_hFile); });
        if (lError == 0) {
            return 0;
        }
        m_strTempPath = CString();
        if (!OsIsAlreadyExists(lError) || nAttempt + 1 >= kTemporaryNameAttempts) {
            return lError;
        }
    }
}

void CFile::SetKnownStatus(const CPathStatus& status) {
    m_knownStatus = status;
    m_bStatusKnown = TRUE;
}

void CFile::GetStatus(const char* lpszPath, CPathStatus& status) {
    if (lpszPath == nullptr) {
        CInvalidArgException::Throw();
    }
    status = CPathStatus();
    status.m_strPath = lpszPath;
    status.m_strFinalPath = lpszPath;
    OsFileStatus os;
    LONG lError =
        OsCallThroughSeam(kOsPathStatus, [&] { return OsPathStatus(lpszPath, FALSE, os); });
    status.m_bLink = lError == 0 && os.bLink;
    if (status.m_bLink) {
        // The file the link points at is the one compared and replaced, not the link.
        CString strTarget;
        if (OsCallThroughSeam(kOsPathStatus, [&] { return OsResolveLinks(lpszPath, strTarget); }) ==
            0) {
            status.m_strFinalPath = strTarget;
        }
        lError = OsCallThroughSeam(kOsPathStatus,
                                   [&] { return OsPathStatus(status.m_strFinalPath, TRUE, os); });
    }
    status.m_lOsError = lError;
    if (lError == 0) {
        status.m_bExists = os.bExists;
        status.m_bDirectory = os.bDirectory;
        status.m_nMode = os.nMode;
        status.m_identity = os.identity;
        status.m_nSize = os.nSize;
        status.m_nModified = os.nModified;
    }
}

BOOL CFile::CheckFolderWritable(const char* lpszFolder, CFileException* pError) {
    if (lpszFolder == nullptr) {
        CInvalidArgException::Throw();
    }
    const LONG lError =
        OsCallThroughSeam(kOsPathStatus, [&] { return OsCheckFolderWritable(lpszFolder); });
    if (lError != 0) {
        Report(pError, lError, lpszFolder);
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::CheckReplacement(const CPathStatus& status, CFileException* pError) {
    const CString& strPath = status.m_strPath;
    const CString& strFinal = status.m_strFinalPath;
    LONG lError = status.m_lOsError;
    if (lError == 0 && status.m_bDirectory) {
        OsHandle hFolder = kNoOsHandle;
        lError = SeamOpen(strPath, modeWrite, hFolder, nullptr); // the system's own refusal
        if (lError == 0) {
            SeamClose(hFolder);
        }
    }
    if (lError == 0 && status.m_bExists) {
        lError = OsCallThroughSeam(kOsPathStatus, [&] { return OsCheckWritable(strFinal); });
    }
    if (lError == 0) {
        // The new bytes go to a file made beside the final path, in its folder.
        const char* lpszFinal = strFinal;
        const char* pSlash = std::strrchr(lpszFinal, '/');
        const char* pBackslash = std::strrchr(lpszFinal, '\\');
        const char* pLast = pBackslash != nullptr && (pSlash == nullptr || pBackslash > pSlash)
                                ? pBackslash
                                : pSlash;
        const CString strFolder = pLast == nullptr
                                      ? CString(".")
                                      : CString(lpszFinal, static_cast<int>(pLast - lpszFinal + 1));
        lError = OsCallThroughSeam(kOsPathStatus, [&] { return OsCheckFolderWritable(strFolder); });
        OsFileStatus folder;
        if (lError != 0 && OsPathStatus(strFolder, TRUE, folder) == 0 && !folder.bExists) {
            lError = 0; // a folder still to be made, which its maker tells of
        }
    }
    if (lError != 0) {
        Report(pError, lError, strPath);
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::KeepAs(const char* lpszPath, const char* lpszKept, CFileException* pError) {
    if (lpszPath == nullptr || lpszKept == nullptr) {
        CInvalidArgException::Throw();
    }
    const LONG lError = OsCallThroughSeam(kOsRename, [&] { return OsKeepAs(lpszPath, lpszKept); });
    if (lError != 0) {
        Report(pError, lError, lpszPath);
        return FALSE;
    }
    return TRUE;
}

ULONGLONG GetOsCallCount(OsCall nKind) {
    return g_nOsCalls[nKind].load();
}

void SetOsFault(OsCall nKind, ULONGLONG nNth, LONG lOsError) {
    g_nFaultKind.store(-1); // no call fails while the plan changes
    g_lFaultError.store(lOsError);
    g_nFaultAt.store(g_nOsCalls[nKind].load() + nNth);
    g_nFaultKind.store(nKind);
}

void ClearOsFault() {
    g_nFaultKind.store(-1);
}

void CFile::SetFilePath(const char* lpszNewName) {
    if (lpszNewName == nullptr) {
        CInvalidArgException::Throw();
    }
    m_strFileName = lpszNewName;
}

void CFile::FillReadBuffer() {
    const ULONGLONG nWanted = m_bRegular && m_nSizeLeft > 0 ? m_nSizeLeft + 1 : kUsualChunk;
    const ULONGLONG nChunk = std::min(std::max(nWanted, kSmallestChunk), kLargestChunk);
    m_readBuffer.SetSize(static_cast<int>(nChunk));
    UINT nRead = 0;
    const LONG lError = OsCallThroughSeam(kOsRead, [&] {
        return OsRead(m_hFile, m_readBuffer.GetData(), static_cast<UINT>(nChunk), nRead);
    });
    if (lError != 0) {
        m_readBuffer.RemoveAll();
        CFileException::ThrowOsError(lError, m_strFileName);
    }
    m_readBuffer.SetSize(static_cast<int>(nRead));
    m_nReadPosition = 0;
    m_nSizeLeft = m_nSizeLeft > nRead ? m_nSizeLeft - nRead : 0;
    // A regular file that gives fewer bytes than asked for has none left.
    m_bEndOfFile = nRead == 0 || (m_bRegular && nRead < nChunk);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (lpBuf == nullptr && nCount > 0) {
        CInvalidArgException::Throw();
    }
    if (!IsOpen()) {
        CFileException::Throw(CFileException::invalidFile, CFileException::kNoOsError,
                              m_strFileName);
    }
    BYTE* pTarget = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nCount) {
        if (m_nReadPosition >= m_readBuffer.GetSize()) {
            if (m_bEndOfFile) {
                break;
            }
            FillReadBuffer();
            continue;
        }
        const UINT nAvailable = static_cast<UINT>(m_readBuffer.GetSize() - m_nReadPosition);
        const UINT nTake = std::min(nAvailable, nCount - nDone);
        std::copy_n(m_readBuffer.GetData() + m_nReadPosition, nTake, pTarget + nDone);
        m_nReadPosition += static_cast<int>(nTake);
        nDone += nTake;
    }
    return nDone;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (!IsOpen()) {
        CFileException::Throw(CFileException::invalidFile, CFileException::kNoOsError,
                              m_strFileName);
    }
    m_writeBuffer.Append(static_cast<const BYTE*>(lpBuf), static_cast<int>(nCount));
}

void CFile::Flush() {
    const int nPending = m_writeBuffer.GetSize() - m_nHandedOver;
    if (!IsOpen() || nPending == 0) {
        return;
    }
    const LONG lError = OsCallThroughSeam(kOsWrite, [&] {
        return OsWrite(m_hFile, m_writeBuffer.GetData() + m_nHandedOver,
                       static_cast<UINT>(nPending));
    });
    if (m_bUnnamed && lError == 0) {
        m_nHandedOver += nPending; // kept: Close may have to write them again, under a name
    } else {
        m_writeBuffer.RemoveAll();
        m_nHandedOver = 0;
    }
    if (lError != 0) {
        CFileException::ThrowOsError(lError, m_strFileName);
    }
}

void CFile::CloseHandle() {
    const LONG lError = SeamClose(m_hFile);
    m_hFile = kNoOsHandle;
    if (lError != 0) {
        CFileException::ThrowOsError(lError, m_strFileName);
    }
}

void CFile::Close() {
    if (!IsOpen()) {
        return;
    }
    CFile::Flush(); // a derived Flush may write more than the pending bytes
    if (m_bUnnamed) {
        CloseUnnamed();
    } else if (!m_strTempPath.IsEmpty()) {
        CloseTemporary();
    } else {
        CloseHandle();
    }
    Reset();
}

void CFile::CloseUnnamed() {
    const LONG lError =
        OsCallThroughSeam(kOsRename, [&] { return OsLinkUnnamed(m_hFile, m_strFinalPath); });
    if (lError == 0) {
        KeepWrittenStatus();
        const LONG lClosed = SeamClose(m_hFile);
        m_hFile = kNoOsHandle;
        if (lClosed != 0) {
            // The file may not be whole: the path goes back to naming nothing, as it did.
            OsCallThroughSeam(kOsRemove, [&] { return OsRemove(m_strFinalPath); });
            CFileException::ThrowOsError(lClosed, m_strFileName);
        }
        return;
    }
    if (!OsIsAlreadyExists(lError) && !OsIsUnsupported(lError)) {
        CFileException::ThrowOsError(lError, m_strFileName);
    }
    // A file has come to the path meanwhile, or the system cannot name this one: the bytes go
    // to a named temporary file, which replaces the path as any other does.
    SeamClose(m_hFile);
    m_hFile = kNoOsHandle;
    m_bUnnamed = FALSE;
    const LONG lCreated = CreateTemporary();
    if (lCreated != 0) {
        CFileException::ThrowOsError(lCreated, m_strFileName);
    }
    m_nHandedOver = 0;
    CFile::Flush();
    CloseTemporary();
}

void CFile::CloseTemporary() {
    if (m_bReplacing) {
        LONG lError =
            OsCallThroughSeam(kOsSetMode, [&] { return OsSetMode(m_hFile, m_nKeptMode); });
        if (lError == 0 && m_bDurable) {
            // A crash must not leave the user's file empty.
            lError = OsCallThroughSeam(kOsSync, [&] { return OsSync(m_hFile); });
        }
        if (lError != 0) {
            CFileException::ThrowOsError(lError, m_strFileName);
        }
    }
    // Once kept, the file outlasts the process: a process that is being ended waits until it is
    // in place.
    KeepWrittenStatus();
    OsBeginPlacing();
    OsKeep(m_hFile);
    LONG lError = SeamClose(m_hFile);
    m_hFile = kNoOsHandle;
    if (lError == 0) {
        lError =
            OsCallThroughSeam(kOsRename, [&] { return OsRename(m_strTempPath, m_strFinalPath); });
    }
    OsEndPlacing();
    if (lError != 0) {
        CFileException::ThrowOsError(lError, m_strFileName);
    }
    m_strTempPath = CString();
}

void CFile::Abort() {
    if (IsOpen()) {
        SeamClose(m_hFile);
        m_hFile = kNoOsHandle;
    }
    if (!m_strTempPath.IsEmpty()) {
        OsCallThroughSeam(kOsRemove, [&] { return OsRemove(m_strTempPath); });
    }
    Reset();
}
