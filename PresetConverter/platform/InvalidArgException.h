#pragma once
#include "platform/Exception.h"

// The invalid-argument error: an access outside an array, a negative size or index, a NULL where
// a value is required.
class CInvalidArgException : public CException {
    DECLARE_RUNTIME_CLASS(CInvalidArgException)

public:
    CInvalidArgException();
    BOOL GetErrorMessage(char* lpszError, UINT nMaxError,
                         UINT* pnHelpContext = nullptr) const override;

    [[noreturn]] static void Throw();
};
