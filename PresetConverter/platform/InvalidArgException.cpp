#include "platform/InvalidArgException.h"

IMPLEMENT_RUNTIME_CLASS(CInvalidArgException, CException, CRuntimeClass::kNoSchema, nullptr)

CInvalidArgException::CInvalidArgException() : CException(TRUE) {}

BOOL CInvalidArgException::GetErrorMessage(char* lpszError, UINT nMaxError,
                                           UINT* pnHelpContext) const {
    return ProvideErrorText("An invalid argument was encountered", lpszError, nMaxError,
                            pnHelpContext);
}

void CInvalidArgException::Throw() {
    throw new CInvalidArgException;
}
