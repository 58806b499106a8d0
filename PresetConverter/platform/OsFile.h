#pragma once
// The operating system's side of the disk file: the few calls that differ between POSIX and
// Win32. Each call returns 0 or the system's error number; none raises, but for the memory
// error of the standard library's allocation (std::bad_alloc) where a call needs memory.

#include "platform/FileIdentity.h"
#include "platform/String.h"

using OsHandle = std::intptr_t;
constexpr OsHandle kNoOsHandle = -1;

struct OsFileStatus {
    BOOL bExists = FALSE;
    BOOL bDirectory = FALSE;
    BOOL bRegular = FALSE;
    BOOL bLink = FALSE; // only from OsPathStatus without following links
    ULONGLONG nSize = 0;
    LONGLONG nModified = 0; // when its content last changed, in the system's own ticks
    UINT nMode = 0;         // permission bits
    CFileIdentity identity;
};

// Opens a file with an open-mode word's access and create bits. With pStatus, also reports the
// open file's status; a folder is then refused.
LONG OsOpen(const char* lpszPath, UINT nOpenFlags, OsHandle& hFile, OsFileStatus* pStatus);
// Creates a new file that must not exist yet, for writing, with the usual permissions. Until
// OsKeep is called, the file goes when a process that is being ended (OsHoldPlacing) ends, and a
// file being made is made whole first, so that an interrupted run leaves no temporary file
// behind. On Windows it also goes when its handle is closed, and when the process ends however it
// ends: only a process killed from outside in the moment between the file's making and its
// removal being set leaves it. Elsewhere only the ending that OsHoldPlacing sees removes it.
LONG OsCreateExclusive(const char* lpszPath, OsHandle& hFile);
// Makes a file from OsCreateExclusive outlast the process, just before it is closed and put in
// place, between OsBeginPlacing and OsEndPlacing. A failure shows when the file is put in place:
// a file that is gone cannot be.
void OsKeep(OsHandle hFile);
// Bracket the steps that keep a file, close it and put it in place, which a process that is
// being ended lets finish (OsHoldPlacing): it then leaves either the file in place or no file.
void OsBeginPlacing();
void OsEndPlacing();
// For a process that is about to end: waits until the files being made are known for removal
// and the files being put in place are there, holds back every other from then on, and removes
// the files made and not kept (which Windows does itself as the process ends). Safe from any
// thread but a signal handler.
void OsHoldPlacing();
// The status of the file a path names; bExists is FALSE (and the result 0) when there is none.
LONG OsPathStatus(const char* lpszPath, BOOL bFollowLinks, OsFileStatus& status);
// The status of an open file.
LONG OsHandleStatus(OsHandle hFile, OsFileStatus& status);
// 0 when the file at a path may be written by this process; the system's refusal otherwise.
LONG OsCheckWritable(const char* lpszPath);
// 0 when this process may make files in the folder, as far as the system tells before it is
// tried (on Windows, whose folders' rights only an attempt tells, always 0).
LONG OsCheckFolderWritable(const char* lpszFolder);
// Whether the error number says the disk or the file system takes no writing at all.
bool OsIsReadOnlyMedium(LONG lOsError);
// The path a link finally points at.
LONG OsResolveLinks(const char* lpszPath, CString& strResolved);
// A path in the same folder as lpszPath for a temporary file; attempt makes each one different.
CString OsTemporarySibling(const char* lpszPath, unsigned nAttempt);
// The error number of a file that exists already.
bool OsIsAlreadyExists(LONG lOsError);
// Creates a file without a name, for writing, with the usual permissions, in the folder of
// lpszPath: it vanishes when it is closed unless OsLinkUnnamed names it first, so that nothing
// of it is left when the writer fails or the machine stops. Where the system or the file system
// has no such files, the error is one that OsIsUnsupported recognises.
LONG OsCreateUnnamed(const char* lpszPath, OsHandle& hFile);
// Gives an unnamed file the path lpszPath in one step; a file there already stays as it is and
// the error is one that OsIsAlreadyExists recognises. Where the system cannot name the file, the
// error is one that OsIsUnsupported recognises.
LONG OsLinkUnnamed(OsHandle hFile, const char* lpszPath);
bool OsIsUnsupported(LONG lOsError);

LONG OsRead(OsHandle hFile, void* pBuffer, UINT nCount, UINT& nRead);
// Writes all nCount bytes.
LONG OsWrite(OsHandle hFile, const void* pBuffer, UINT nCount);
// Makes the written bytes durable on the disk.
LONG OsSync(OsHandle hFile);
LONG OsSetMode(OsHandle hFile, UINT nMode);
LONG OsClose(OsHandle hFile);
// Replaces lpszTo with lpszFrom in one step.
LONG OsRename(const char* lpszFrom, const char* lpszTo);
// Gives the file at lpszPath the name lpszKept too, which no file may have: a second link to it
// where the file system has them, otherwise the file moved there in one step. Either way the
// file is whole under one of its names at every moment.
LONG OsKeepAs(const char* lpszPath, const char* lpszKept);
LONG OsRemove(const char* lpszPath);

#if defined(PRESETCONV_STOP_SEAM) && !defined(_WIN32)
// Test builds, on POSIX: stops the process before the call of that kind (OsCall) and number
// where the environment asks (TestSeams.h).
void OsStopAtCall(int nKind, ULONGLONG nNumber);
#endif

// The file error's cause for a system error number, and the system's text for it.
int OsErrorToCause(LONG lOsError);
CString OsErrorText(LONG lOsError);
