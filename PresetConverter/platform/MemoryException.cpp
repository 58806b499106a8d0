/*
 * Throws the address of a static object, so a handler must catch a pointer, to CMemoryException or
 * a base, not a reference.
 */
#include "platform/MemoryException.h"

IMPLEMENT_RUNTIME_CLASS(CMemoryException, CException, CRuntimeClass::kNoSchema, nullptr)

CMemoryException::CMemoryException() : CException(FALSE) {}

BOOL CMemoryException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    return ProvideErrorText("Out of memory", lpszError, nMaxError, pnHelpContext);
}

CMemoryException& CMemoryException::Instance() {
    // Built on the first call; later calls return the same object.
    static CMemoryException s_theError;
    return s_theError;
}

void CMemoryException::Throw() {
    throw &Instance();
}
