/*
 * Raises the invalid-argument error on the heap, with or without a detail, for the catcher to
 * release with Delete.
 */
#include "platform/InvalidArgException.h"

IMPLEMENT_RUNTIME_CLASS(CInvalidArgException, CException, CRuntimeClass::kNoSchema, nullptr)

CInvalidArgException::CInvalidArgException() : CException(TRUE) {}

CInvalidArgException::CInvalidArgException(const char* lpszDetail)
    : CException(TRUE), m_strDetail(lpszDetail) {}

BOOL CInvalidArgException::GetErrorMessage(char* lpszError, UINT nMaxError,
                                           UINT* pnHelpContext) const {
    // The text ignores m_strDetail, so a handler that wants the detail has to read it through
    // GetDetail.
    return ProvideErrorText("An invalid argument was encountered", lpszError, nMaxError,
                            pnHelpContext);
}

void CInvalidArgException::Throw() {
    throw new CInvalidArgException;
}

void CInvalidArgException::Throw(const char* lpszDetail) {
    throw new CInvalidArgException(lpszDetail);
}
