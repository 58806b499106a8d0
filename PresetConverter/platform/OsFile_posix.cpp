#include "platform/OsFile.h"

#include "platform/File.h"
#include "platform/FileException.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#ifdef PRESETCONV_STOP_SEAM
#include <atomic>
#include <csignal>
#endif

namespace {
constexpr mode_t kNewFileMode = 0666; // narrowed by the user's umask
constexpr UINT kPermissionBits = 07777;
constexpr LONGLONG kNanosecondsPerSecond = 1000000000;
const char* const kOwnDescriptors = "/proc/self/fd";

// The folder part of a path, its last separator included; empty for a bare name.
CString FolderOf(const char* lpszPath) {
    const char* pSlash = std::strrchr(lpszPath, '/');
    return pSlash != nullptr ? CString(lpszPath, static_cast<int>(pSlash - lpszPath + 1))
                             : CString();
}

int Descriptor(OsHandle hFile) {
    return static_cast<int>(hFile);
}

// A named temporary file made and not yet kept.
struct UnkeptFile {
    int fd;
    std::string strPath;
};

// What a process that is being ended waits for and removes: a named file outlasts the process
// here, so the files made and not kept are listed, and the files being made or put in place are
// counted. Never destroyed: an ending run may reach it while the process exits.
struct Placing {
    std::mutex mutex;
    std::condition_variable settled;
    unsigned nUnderWay = 0;
    bool bEnding = false;
    std::list<UnkeptFile> unkept;
};

Placing& ThePlacing() {
    static Placing* const pPlacing = new Placing;
    return *pPlacing;
}

#ifdef PRESETCONV_STOP_SEAM
// Test builds: with this variable set, the first run to make a temporary file stops itself
// there (SIGSTOP) and goes no further, so that a test can end the run at that moment.
const char* const kStopSeamVariable = "PRESETCONV_STOP_AT_TEMPORARY";

// With this one, "KIND:N", a run stops itself just before its Nth system call of that kind (the
// number of an OsCall), so that a test can kill it at each step of writing a file.
const char* const kStopAtCallVariable = "PRESETCONV_STOP_AT_CALL";

[[noreturn]] void Stop() {
    std::raise(SIGSTOP);
    for (;;) {
        ::pause();
    }
}

void StopIfAsked() {
    static std::atomic<bool> s_bStopped{false};
    if (std::getenv(kStopSeamVariable) == nullptr) {
        return;
    }
    if (!s_bStopped.exchange(true)) {
        Stop();
    }
    for (;;) {
        ::pause();
    }
}
#endif

void FillStatus(const struct stat& st, OsFileStatus& status) {
    status.bExists = TRUE;
    status.bDirectory = S_ISDIR(st.st_mode);
    status.bRegular = S_ISREG(st.st_mode);
    status.bLink = S_ISLNK(st.st_mode);
    status.nSize = static_cast<ULONGLONG>(st.st_size);
    status.nModified = static_cast<LONGLONG>(st.st_mtim.tv_sec) * kNanosecondsPerSecond +
                       static_cast<LONGLONG>(st.st_mtim.tv_nsec);
    status.nMode = static_cast<UINT>(st.st_mode) & kPermissionBits;
    status.identity.m_nVolume = static_cast<ULONGLONG>(st.st_dev);
    status.identity.m_nIndex = static_cast<ULONGLONG>(st.st_ino);
}
} // namespace

#ifdef PRESETCONV_STOP_SEAM
void OsStopAtCall(int nKind, ULONGLONG nNumber) {
    struct tagAT {
        int nKind = -1;
        unsigned long long nNumber = 0;
    };
    static const tagAT s_at = [] {
        tagAT at;
        const char* lpszAt = std::getenv(kStopAtCallVariable);
        if (lpszAt != nullptr && std::sscanf(lpszAt, "%d:%llu", &at.nKind, &at.nNumber) != 2) {
            at.nKind = -1;
        }
        return at;
    }();
    if (s_at.nKind == nKind && s_at.nNumber == nNumber) {
        Stop();
    }
}
#endif

LONG OsOpen(const char* lpszPath, UINT nOpenFlags, OsHandle& hFile, OsFileStatus* pStatus) {
    int flags = O_CLOEXEC;
    switch (nOpenFlags & CFile::kAccessBits) {
    case CFile::modeWrite:
        flags |= O_WRONLY;
        break;
    case CFile::modeReadWrite:
        flags |= O_RDWR;
        break;
    default:
        flags |= O_RDONLY;
        break;
    }
    if (nOpenFlags & CFile::modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & CFile::modeNoTruncate)) {
            flags |= O_TRUNC;
        }
    }
    const int fd = ::open(lpszPath, flags, kNewFileMode);
    if (fd < 0) {
        return errno;
    }
    if (pStatus != nullptr) {
        struct stat st;
        if (::fstat(fd, &st) != 0) {
            const LONG lError = errno;
            ::close(fd);
            return lError;
        }
        FillStatus(st, *pStatus);
        if (pStatus->bDirectory) {
            ::close(fd);
            return EISDIR;
        }
    }
    hFile = fd;
    return 0;
}

LONG OsCreateExclusive(const char* lpszPath, OsHandle& hFile) {
    // Its place on the list is made first, so that the file, once made, is listed without fail.
    std::list<UnkeptFile> entry{UnkeptFile{-1, lpszPath}};
    // Made and listed before an ending process goes on: a file it does not know would stay.
    OsBeginPlacing();
    const int fd = ::open(lpszPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    const LONG lError = fd < 0 ? errno : 0;
    if (fd >= 0) {
        entry.front().fd = fd;
        Placing& placing = ThePlacing();
        const std::lock_guard<std::mutex> lock(placing.mutex);
        placing.unkept.splice(placing.unkept.end(), entry);
    }
    OsEndPlacing();
    if (lError != 0) {
        return lError;
    }
    hFile = fd;
#ifdef PRESETCONV_STOP_SEAM
    StopIfAsked();
#endif
    return 0;
}

void OsKeep(OsHandle hFile) {
    Placing& placing = ThePlacing();
    const std::lock_guard<std::mutex> lock(placing.mutex);
    placing.unkept.remove_if([&](const UnkeptFile& file) { return file.fd == Descriptor(hFile); });
}

void OsBeginPlacing() {
    Placing& placing = ThePlacing();
    std::unique_lock<std::mutex> lock(placing.mutex);
    placing.settled.wait(lock, [&] { return !placing.bEnding; });
    ++placing.nUnderWay;
}

void OsEndPlacing() {
    Placing& placing = ThePlacing();
    const std::lock_guard<std::mutex> lock(placing.mutex);
    if (--placing.nUnderWay == 0) {
        placing.settled.notify_all();
    }
}

void OsHoldPlacing() {
    Placing& placing = ThePlacing();
    std::unique_lock<std::mutex> lock(placing.mutex);
    placing.bEnding = true; // never cleared: the process is ending
    placing.settled.wait(lock, [&] { return placing.nUnderWay == 0; });
    for (const UnkeptFile& file : placing.unkept) {
        ::unlink(file.strPath.c_str());
    }
    placing.unkept.clear();
}

LONG OsPathStatus(const char* lpszPath, BOOL bFollowLinks, OsFileStatus& status) {
    status = OsFileStatus();
    struct stat st;
    const int rc = bFollowLinks ? ::stat(lpszPath, &st) : ::lstat(lpszPath, &st);
    if (rc != 0) {
        return errno == ENOENT ? 0 : errno;
    }
    FillStatus(st, status);
    return 0;
}

LONG OsHandleStatus(OsHandle hFile, OsFileStatus& status) {
    status = OsFileStatus();
    struct stat st;
    if (::fstat(Descriptor(hFile), &st) != 0) {
        return errno;
    }
    FillStatus(st, status);
    return 0;
}

LONG OsCheckWritable(const char* lpszPath) {
    return ::access(lpszPath, W_OK) == 0 ? 0 : errno;
}

LONG OsCheckFolderWritable(const char* lpszFolder) {
    return ::access(lpszFolder, W_OK | X_OK) == 0 ? 0 : errno;
}

bool OsIsReadOnlyMedium(LONG lOsError) {
    return lOsError == EROFS;
}

LONG OsResolveLinks(const char* lpszPath, CString& strResolved) {
    char* pResolved = ::realpath(lpszPath, nullptr);
    if (pResolved == nullptr) {
        return errno;
    }
    strResolved = pResolved;
    std::free(pResolved);
    return 0;
}

CString OsTemporarySibling(const char* lpszPath, unsigned nAttempt) {
    const CString strFolder = FolderOf(lpszPath);
    const char* lpszName = lpszPath + strFolder.GetLength();
    const auto nTicks = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    char szSuffix[64];
    std::snprintf(szSuffix, sizeof szSuffix, ".%llx%x.tmp", nTicks & 0xFFFFFFFFFFull, nAttempt);
    return strFolder + "." + lpszName + szSuffix;
}

bool OsIsAlreadyExists(LONG lOsError) {
    return lOsError == EEXIST;
}

LONG OsCreateUnnamed(const char* lpszPath, OsHandle& hFile) {
// Emscripten's file system in WebAssembly takes the flag for a plain open of the folder, which
// fails only at the first write: there the named temporary file serves from the start.
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
    const CString strFolder = FolderOf(lpszPath);
    const int fd = ::open(strFolder.IsEmpty() ? "." : strFolder.GetString(),
                          O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode);
    if (fd < 0) {
        return errno;
    }
    hFile = fd;
    return 0;
#else
    (void)lpszPath;
    (void)hFile;
    return EOPNOTSUPP;
#endif
}

LONG OsLinkUnnamed(OsHandle hFile, const char* lpszPath) {
    // The descriptor's name in /proc, which any process may link, unlike the descriptor itself.
    char szOwnName[64];
    std::snprintf(szOwnName, sizeof szOwnName, "%s/%d", kOwnDescriptors, Descriptor(hFile));
    if (::linkat(AT_FDCWD, szOwnName, AT_FDCWD, lpszPath, AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    const LONG lError = errno;
    // Without /proc the file has no name to link.
    return lError == ENOENT && ::access(kOwnDescriptors, X_OK) != 0 ? EOPNOTSUPP : lError;
}

bool OsIsUnsupported(LONG lOsError) {
    // Each way a system says it has no unnamed files, or cannot name one, whichever call says
    // it: no such call or flag; a kernel that takes the flag for a folder's, as an in-memory file
    // system does too; and that file system's answer to the link, too many links for a file that
    // has none yet.
    switch (lOsError) {
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    case ENOTSUP:
#endif
    case ENOSYS:
    case EINVAL:
    case EISDIR:
    case EMLINK:
        return true;
    default:
        return false;
    }
}

LONG OsRead(OsHandle hFile, void* pBuffer, UINT nCount, UINT& nRead) {
    for (;;) {
        const ssize_t n = ::read(Descriptor(hFile), pBuffer, nCount);
        if (n >= 0) {
            nRead = static_cast<UINT>(n);
            return 0;
        }
        if (errno != EINTR) {
            return errno;
        }
    }
}

LONG OsWrite(OsHandle hFile, const void* pBuffer, UINT nCount) {
    const char* p = static_cast<const char*>(pBuffer);
    while (nCount > 0) {
        const ssize_t n = ::write(Descriptor(hFile), p, nCount);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        p += n;
        nCount -= static_cast<UINT>(n);
    }
    return 0;
}

LONG OsSync(OsHandle hFile) {
    return ::fsync(Descriptor(hFile)) == 0 ? 0 : errno;
}

LONG OsSetMode(OsHandle hFile, UINT nMode) {
    return ::fchmod(Descriptor(hFile), static_cast<mode_t>(nMode)) == 0 ? 0 : errno;
}

LONG OsClose(OsHandle hFile) {
    return ::close(Descriptor(hFile)) == 0 ? 0 : errno;
}

LONG OsRename(const char* lpszFrom, const char* lpszTo) {
    return ::rename(lpszFrom, lpszTo) == 0 ? 0 : errno;
}

LONG OsKeepAs(const char* lpszPath, const char* lpszKept) {
    if (::link(lpszPath, lpszKept) == 0) {
        return 0;
    }
    const LONG lError = errno;
#if defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
    // FAT and the like have no second links: the file moves, and fails where a file is there.
    if (lError == EPERM || lError == EOPNOTSUPP || lError == EMLINK) {
        return ::renameat2(AT_FDCWD, lpszPath, AT_FDCWD, lpszKept, RENAME_NOREPLACE) == 0 ? 0
                                                                                          : errno;
    }
#endif
    return lError;
}

LONG OsRemove(const char* lpszPath) {
    const LONG lError = ::unlink(lpszPath) == 0 ? 0 : errno;
    // Struck off the list once it is gone: an ending process in between removes it itself.
    Placing& placing = ThePlacing();
    const std::lock_guard<std::mutex> lock(placing.mutex);
    placing.unkept.remove_if([&](const UnkeptFile& file) { return file.strPath == lpszPath; });
    return lError;
}

int OsErrorToCause(LONG lOsError) {
    switch (lOsError) {
    case 0:
        return CFileException::none;
    case ENOENT:
        return CFileException::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR:
    case ELOOP:
        return CFileException::badPath;
    case EMFILE:
    case ENFILE:
        return CFileException::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
        return CFileException::accessDenied;
    case EBADF:
        return CFileException::invalidFile;
    case EIO:
        return CFileException::hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CFileException::diskFull;
    case ETXTBSY:
        return CFileException::sharingViolation;
    default:
        return CFileException::genericException;
    }
}

CString OsErrorText(LONG lOsError) {
    return CString(std::strerror(lOsError));
}
