#pragma once
#include "platform/Exception.h"
#include "platform/String.h"

// The invalid-argument error: an access outside an array, a negative size or index, a NULL where
// a value is required.
class CInvalidArgException : public CException {
    DECLARE_RUNTIME_CLASS(CInvalidArgException)

public:
    CInvalidArgException();
    explicit CInvalidArgException(const char* lpszDetail);
    BOOL GetErrorMessage(char* lpszError, UINT nMaxError,
                         UINT* pnHelpContext = nullptr) const override;

    // What the raiser needed, in the user's terms, beside the fixed text that the error's
    // message and its reports keep; empty when it said nothing.
    const CString& GetDetail() const { return m_strDetail; }

    [[noreturn]] static void Throw();
    [[noreturn]] static void Throw(const char* lpszDetail);

private:
    CString m_strDetail;
};
