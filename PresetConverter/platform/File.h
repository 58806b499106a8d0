#pragma once
#include "platform/ByteArray.h"
#include "platform/FileException.h"
#include "platform/FileIdentity.h"
#include "platform/Object.h"
#include "platform/OsFile.h"
#include "platform/PathStatus.h"
#include "platform/String.h"

// A disk file. Reading is buffered: the file is read in large chunks, whatever the size of the
// reads asked for. Writing is buffered until Flush or Close, which hand every pending byte to
// the system in one write where it can.
class CFile : public CObject {
    DECLARE_RUNTIME_CLASS(CFile)

public:
    // Open-mode word.
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        // With modeCreate and modeWrite: the bytes go to a new temporary file in the same
        // folder, which Close renames onto the path in one step (flushed to disk first when it
        // replaces a file, whose permission bits it keeps). Abort removes it, and the file at
        // the path, if any, is left as it was. Where there is no file at the path and the
        // system allows, the temporary file has no name until Close links it there, so that
        // nothing of it can be left behind; its bytes then stay in memory until Close.
        osReplaceAtomically = 0x00100000,
        // With osReplaceAtomically: a file replaced is not flushed to disk first, for a file
        // that is as good as absent when a crash leaves it empty or cut short.
        osNotDurable = 0x00200000,
        // With osReplaceAtomically: Close keeps the status of the file it puts in place, for
        // GetWrittenStatus.
        osKeepStatus = 0x00400000,
    };
    // The parts of the open-mode word that choose the access and the sharing.
    static constexpr UINT kAccessBits = modeWrite | modeReadWrite;
    static constexpr UINT kShareBits = 0x0070;

    // Origins of a seek.
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // A file still open is closed; a failure then is swallowed (and a replacement abandoned).
    ~CFile() override;

    // FALSE when the file cannot be opened; pError then holds the cause, the system's error
    // number and the path.
    BOOL Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // The next Open of status's path with osReplaceAtomically takes that status instead of
    // querying the path again: the caller queried it moments ago.
    void SetKnownStatus(const CPathStatus& status);
    // The status of the file lpszPath names, links followed: one query of the system where the
    // path is no link. Raises nothing but the invalid-argument error for a NULL path; a failure
    // of the system's is kept in the status.
    static void GetStatus(const char* lpszPath, CPathStatus& status);
    // Whether an Open of the status's path with osReplaceAtomically would be refused before
    // anything is written, as far as the system tells without trying: the path's own failure, a
    // folder, a file that may not be written, a folder in which no file may be made (one that is
    // not there yet, its maker tells of). FALSE with pError holding the cause, as Open's would,
    // when it would be.
    static BOOL CheckReplacement(const CPathStatus& status, CFileException* pError);
    // Whether files may be made in the folder, as far as the system tells without trying.
    static BOOL CheckFolderWritable(const char* lpszFolder, CFileException* pError);
    // Keeps the file at lpszPath under the free name lpszKept too (OsKeepAs), before the path is
    // replaced; FALSE when it cannot, pError then holding the cause.
    static BOOL KeepAs(const char* lpszPath, const char* lpszKept, CFileException* pError);

    virtual void SetFilePath(const char* lpszNewName);
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // Hands the pending written bytes to the system.
    virtual void Flush();
    virtual void Close();
    // Closes without writing and without raising.
    virtual void Abort();

    CString GetFilePath() const { return m_strFileName; }
    // The status of the file the last Close put in place, as it was then, where it was opened
    // with osKeepStatus: its size, time and identity; m_bExists is FALSE where none was kept.
    const CPathStatus& GetWrittenStatus() const { return m_writtenStatus; }
    BOOL IsOpen() const { return m_hFile != kNoOsHandle; }
    // The identity of a file opened for reading.
    const CFileIdentity& GetIdentity() const { return m_identity; }

private:
    BOOL OpenReplacement(const char* lpszFileName, CFileException* pError);
    LONG CreateTemporary();
    void CloseUnnamed();
    void CloseTemporary();
    void FillReadBuffer();
    void CloseHandle();
    // Keeps the status of the file written, before its handle is closed.
    void KeepWrittenStatus();
    void Reset();

    OsHandle m_hFile;
    CString m_strFileName;
    CFileIdentity m_identity;
    // Reading.
    CByteArray m_readBuffer;
    int m_nReadPosition;
    BOOL m_bRegular;
    BOOL m_bEndOfFile;
    ULONGLONG m_nSizeLeft;
    // Writing.
    CByteArray m_writeBuffer;
    int m_nHandedOver; // bytes of the buffer already written: those of an unnamed file
    // Atomic replacement.
    CPathStatus m_knownStatus;
    BOOL m_bStatusKnown;
    CString m_strTempPath;
    BOOL m_bUnnamed; // the temporary file has no name yet
    CString m_strFinalPath;
    BOOL m_bReplacing;
    BOOL m_bDurable;
    BOOL m_bKeepStatus;
    CPathStatus m_writtenStatus;
    UINT m_nKeptMode;
};
