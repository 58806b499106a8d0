#pragma once
#include "platform/Exception.h"

// The memory error. It is raised when memory is exhausted, so it is never allocated: one
// object, not released by Delete, serves every raise.
class CMemoryException : public CException {
    DECLARE_RUNTIME_CLASS(CMemoryException)

public:
    BOOL GetErrorMessage(char* lpszError, UINT nMaxError,
                         UINT* pnHelpContext = nullptr) const override;

    // The one memory error object.
    static CMemoryException& Instance();
    [[noreturn]] static void Throw();

private:
    CMemoryException();
};
