#include "platform/OsFile.h"

#include "platform/File.h"
#include "platform/FileException.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {
// The attributes a replacement takes over from the file it replaces. Read-only is not among
// them: such a file cannot be replaced, and a read-only temporary file could not be removed.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// What a query of a path's status may share: anything, since it reads attributes only.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// GetFinalPathNameByHandleA's prefixes of a path on a drive and of a network path.
constexpr char kLongPathPrefix[] = "\\\\?\\";
constexpr char kLongUncPrefix[] = "\\\\?\\UNC\\";
constexpr DWORD kMaxErrorText = 512;

// Shared by the files being made or put in place, taken whole by a process that is ending.
SRWLOCK g_placing = SRWLOCK_INIT;

HANDLE Handle(OsHandle hFile) {
    return reinterpret_cast<HANDLE>(hFile);
}

LONG LastError() {
    return static_cast<LONG>(::GetLastError());
}

// The open file's identity, size, kind and kept attributes.
LONG QueryStatus(HANDLE hFile, OsFileStatus& status) {
    status.bExists = TRUE;
    if (::GetFileType(hFile) != FILE_TYPE_DISK) {
        return 0; // a pipe or a device: no identity and no size, read to its end
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(hFile, &info)) {
        return LastError();
    }
    status.bDirectory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    status.bRegular = !status.bDirectory;
    status.nSize = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.nModified =
        static_cast<LONGLONG>((static_cast<ULONGLONG>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                              info.ftLastWriteTime.dwLowDateTime);
    status.nMode = info.dwFileAttributes & kKeptAttributes;
    status.identity.m_nVolume = info.dwVolumeSerialNumber;
    status.identity.m_nIndex =
        (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        FILE_ATTRIBUTE_TAG_INFO tag;
        status.bLink =
            ::GetFileInformationByHandleEx(hFile, FileAttributeTagInfo, &tag, sizeof tag) &&
            tag.ReparseTag == IO_REPARSE_TAG_SYMLINK;
    }
    return 0;
}

// Whether the file goes when its last handle closes.
void SetDisposition(HANDLE hFile, BOOL bRemove) {
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = bRemove;
    ::SetFileInformationByHandle(hFile, FileDispositionInfo, &disposition, sizeof disposition);
}

bool StartsWith(const char* lpsz, const char* lpszPrefix) {
    return std::strncmp(lpsz, lpszPrefix, std::strlen(lpszPrefix)) == 0;
}
} // namespace

LONG OsOpen(const char* lpszPath, UINT nOpenFlags, OsHandle& hFile, OsFileStatus* pStatus) {
    DWORD dwAccess = GENERIC_READ;
    switch (nOpenFlags & CFile::kAccessBits) {
    case CFile::modeWrite:
        dwAccess = GENERIC_WRITE;
        break;
    case CFile::modeReadWrite:
        dwAccess = GENERIC_READ | GENERIC_WRITE;
        break;
    default:
        break;
    }
    // Shared for reading and writing when asked; otherwise no one else opens the file
    // meanwhile.
    const DWORD dwShare = (nOpenFlags & CFile::kShareBits) == CFile::shareDenyNone
                              ? FILE_SHARE_READ | FILE_SHARE_WRITE
                              : 0;
    DWORD dwCreation = OPEN_EXISTING;
    if (nOpenFlags & CFile::modeCreate) {
        dwCreation = (nOpenFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    }
    // A folder is refused by the system itself, since it opens only with backup semantics.
    const HANDLE h = ::CreateFileA(lpszPath, dwAccess, dwShare, nullptr, dwCreation,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    if (pStatus != nullptr) {
        const LONG lError = QueryStatus(h, *pStatus);
        if (lError != 0) {
            ::CloseHandle(h);
            return lError;
        }
    }
    hFile = reinterpret_cast<OsHandle>(h);
    return 0;
}

LONG OsCreateExclusive(const char* lpszPath, OsHandle& hFile) {
    // Made whole before an ending process goes on: a file without its removal would stay.
    OsBeginPlacing();
    // Not shared while it is written.
    const HANDLE h = ::CreateFileA(lpszPath, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    const LONG lError = h == INVALID_HANDLE_VALUE ? LastError() : 0;
    if (lError == 0) {
        // Removed when its last handle closes, which the system does for a process that ends
        // however it ends: Ctrl-C, the console closed, the process killed. A file system that
        // cannot remove it so merely keeps it, as before.
        SetDisposition(h, TRUE);
        hFile = reinterpret_cast<OsHandle>(h);
    }
    OsEndPlacing();
    return lError;
}

void OsKeep(OsHandle hFile) {
    SetDisposition(Handle(hFile), FALSE);
}

void OsBeginPlacing() {
    ::AcquireSRWLockShared(&g_placing);
}

void OsEndPlacing() {
    ::ReleaseSRWLockShared(&g_placing);
}

void OsHoldPlacing() {
    ::AcquireSRWLockExclusive(&g_placing); // never released: the process is ending
}

LONG OsPathStatus(const char* lpszPath, BOOL bFollowLinks, OsFileStatus& status) {
    status = OsFileStatus();
    // Attributes only, which no sharing mode denies; backup semantics open folders too.
    DWORD dwFlags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!bFollowLinks) {
        dwFlags |= FILE_FLAG_OPEN_REPARSE_POINT;
    }
    const HANDLE h = ::CreateFileA(lpszPath, FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                   OPEN_EXISTING, dwFlags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const LONG lError = LastError();
        return lError == ERROR_FILE_NOT_FOUND || lError == ERROR_PATH_NOT_FOUND ? 0 : lError;
    }
    const LONG lError = QueryStatus(h, status);
    ::CloseHandle(h);
    if (lError != 0) {
        status = OsFileStatus();
    }
    return lError;
}

LONG OsHandleStatus(OsHandle hFile, OsFileStatus& status) {
    status = OsFileStatus();
    return QueryStatus(Handle(hFile), status);
}

LONG OsCheckWritable(const char* lpszPath) {
    const DWORD dwAttributes = ::GetFileAttributesA(lpszPath);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES) {
        return LastError();
    }
    return (dwAttributes & FILE_ATTRIBUTE_READONLY) ? ERROR_ACCESS_DENIED : 0;
}

LONG OsCheckFolderWritable(const char* lpszFolder) {
    // A folder's read-only attribute keeps no file from being made in it; its rights only an
    // attempt tells.
    (void)lpszFolder;
    return 0;
}

bool OsIsReadOnlyMedium(LONG lOsError) {
    return lOsError == ERROR_WRITE_PROTECT;
}

LONG OsResolveLinks(const char* lpszPath, CString& strResolved) {
    const HANDLE h = ::CreateFileA(lpszPath, FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return LastError();
    }
    char szPath[MAX_PATH];
    const DWORD nLength = ::GetFinalPathNameByHandleA(h, szPath, MAX_PATH, FILE_NAME_NORMALIZED);
    const LONG lError = nLength == 0 ? LastError() : 0;
    ::CloseHandle(h);
    if (lError != 0) {
        return lError;
    }
    if (nLength >= MAX_PATH) {
        return ERROR_FILENAME_EXCED_RANGE;
    }
    // Back to the plain form that every other call here takes.
    if (StartsWith(szPath, kLongUncPrefix)) {
        strResolved = CString("\\\\") + (szPath + std::strlen(kLongUncPrefix));
    } else if (StartsWith(szPath, kLongPathPrefix)) {
        strResolved = szPath + std::strlen(kLongPathPrefix);
    } else {
        strResolved = szPath;
    }
    return 0;
}

CString OsTemporarySibling(const char* lpszPath, unsigned nAttempt) {
    // The name starts after the last separator, or after the drive of a path such as "C:x".
    const char* lpszName = lpszPath;
    for (const char* p = lpszPath; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            lpszName = p + 1;
        }
    }
    const CString strFolder(lpszPath, static_cast<int>(lpszName - lpszPath));
    LARGE_INTEGER ticks;
    ::QueryPerformanceCounter(&ticks);
    char szSuffix[64];
    std::snprintf(szSuffix, sizeof szSuffix, ".%llx%lx%x.tmp",
                  static_cast<unsigned long long>(ticks.QuadPart) & 0xFFFFFFFFFFull,
                  static_cast<unsigned long>(::GetCurrentProcessId()), nAttempt);
    return strFolder + "." + lpszName + szSuffix;
}

bool OsIsAlreadyExists(LONG lOsError) {
    return lOsError == ERROR_FILE_EXISTS || lOsError == ERROR_ALREADY_EXISTS;
}

// Files without a name are the POSIX systems'; here a temporary file is named from the start.
LONG OsCreateUnnamed(const char*, OsHandle&) {
    return ERROR_NOT_SUPPORTED;
}

LONG OsLinkUnnamed(OsHandle, const char*) {
    return ERROR_NOT_SUPPORTED;
}

bool OsIsUnsupported(LONG lOsError) {
    return lOsError == ERROR_NOT_SUPPORTED;
}

LONG OsRead(OsHandle hFile, void* pBuffer, UINT nCount, UINT& nRead) {
    DWORD dwRead = 0;
    if (!::ReadFile(Handle(hFile), pBuffer, nCount, &dwRead, nullptr)) {
        const LONG lError = LastError();
        if (lError != ERROR_BROKEN_PIPE) { // a pipe's writer has gone: the end of its data
            return lError;
        }
    }
    nRead = dwRead;
    return 0;
}

LONG OsWrite(OsHandle hFile, const void* pBuffer, UINT nCount) {
    const char* p = static_cast<const char*>(pBuffer);
    while (nCount > 0) {
        DWORD dwWritten = 0;
        if (!::WriteFile(Handle(hFile), p, nCount, &dwWritten, nullptr)) {
            return LastError();
        }
        if (dwWritten == 0) {
            return ERROR_DISK_FULL;
        }
        p += dwWritten;
        nCount -= dwWritten;
    }
    return 0;
}

LONG OsSync(OsHandle hFile) {
    return ::FlushFileBuffers(Handle(hFile)) ? 0 : LastError();
}

LONG OsSetMode(OsHandle hFile, UINT nMode) {
    if (nMode == 0) {
        return 0; // a new file has none of the kept attributes
    }
    FILE_BASIC_INFO info = {};
    info.FileAttributes = nMode; // the zero times leave the file's times as they are
    return ::SetFileInformationByHandle(Handle(hFile), FileBasicInfo, &info, sizeof info)
               ? 0
               : LastError();
}

LONG OsClose(OsHandle hFile) {
    return ::CloseHandle(Handle(hFile)) ? 0 : LastError();
}

LONG OsRename(const char* lpszFrom, const char* lpszTo) {
    return ::MoveFileExA(lpszFrom, lpszTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : LastError();
}

LONG OsKeepAs(const char* lpszPath, const char* lpszKept) {
    if (::CreateHardLinkA(lpszKept, lpszPath, nullptr)) {
        return 0;
    }
    const LONG lError = LastError();
    // FAT and the like have no second links: the file moves, and fails where a file is there.
    if (lError == ERROR_INVALID_FUNCTION || lError == ERROR_NOT_SUPPORTED) {
        return ::MoveFileExA(lpszPath, lpszKept, 0) ? 0 : LastError();
    }
    return lError;
}

LONG OsRemove(const char* lpszPath) {
    return ::DeleteFileA(lpszPath) ? 0 : LastError();
}

int OsErrorToCause(LONG lOsError) {
    switch (lOsError) {
    case NO_ERROR:
        return CFileException::none;
    case ERROR_FILE_NOT_FOUND:
        return CFileException::fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return CFileException::badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return CFileException::tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
        return CFileException::accessDenied;
    case ERROR_INVALID_HANDLE:
        return CFileException::invalidFile;
    case ERROR_CURRENT_DIRECTORY:
        return CFileException::removeCurrentDir;
    case ERROR_CANNOT_MAKE:
        return CFileException::directoryFull;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_SEEK_ON_DEVICE:
        return CFileException::badSeek;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return CFileException::hardIO;
    case ERROR_SHARING_VIOLATION:
        return CFileException::sharingViolation;
    case ERROR_LOCK_VIOLATION:
        return CFileException::lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return CFileException::diskFull;
    case ERROR_HANDLE_EOF:
        return CFileException::endOfFile;
    default:
        return CFileException::genericException;
    }
}

CString OsErrorText(LONG lOsError) {
    char szText[kMaxErrorText];
    DWORD nLength =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                         static_cast<DWORD>(lOsError), 0, szText, kMaxErrorText, nullptr);
    if (nLength == 0) {
        std::snprintf(szText, sizeof szText, "system error %ld", static_cast<long>(lOsError));
        return CString(szText);
    }
    // The system's texts end in a line break.
    while (nLength > 0 && (szText[nLength - 1] == '\r' || szText[nLength - 1] == '\n' ||
                           szText[nLength - 1] == ' ')) {
        --nLength;
    }
    return CString(szText, static_cast<int>(nLength));
}
