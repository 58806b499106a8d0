#pragma once
#include "platform/Exception.h"
#include "platform/String.h"

// The file error: a disk-file failure with its cause, the system's error number and the path.
class CFileException : public CException {
    DECLARE_RUNTIME_CLASS(CFileException)

public:
    enum Cause {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };
    // The system's error number when the system reported none.
    static constexpr LONG kNoOsError = -1;

    explicit CFileException(int cause = none, LONG lOsError = kNoOsError,
                            const char* lpszFileName = nullptr);

    BOOL GetErrorMessage(char* lpszError, UINT nMaxError,
                         UINT* pnHelpContext = nullptr) const override;

    // Whether the system's error says the disk or the file system takes no writing at all.
    bool IsReadOnlyMedium() const;
    [[noreturn]] static void Throw(int cause, LONG lOsError, const char* lpszFileName);
    // Raises the file error that the system's error number lOsError stands for.
    [[noreturn]] static void ThrowOsError(LONG lOsError, const char* lpszFileName);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};
