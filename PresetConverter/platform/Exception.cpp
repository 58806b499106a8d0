/*
 * Gives exceptions their shared behaviour: ReportError asks the virtual GetErrorMessage for a text
 * and falls back when it returns FALSE. Derived classes answer through ProvideErrorText, and every
 * text passes through CopyBounded.
 */
#include "platform/Exception.h"

#include "platform/ErrorReport.h"

#include <cstring>

IMPLEMENT_RUNTIME_CLASS(CException, CObject, CRuntimeClass::kNoSchema, nullptr)

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

BOOL CException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext != nullptr) {
        *pnHelpContext = 0;
    }
    CopyBounded(lpszError, nMaxError, "");
    return FALSE;
}

int CException::ReportError(UINT nType, const char* lpszFallback) const {
    char szText[kMaxMessageLength];
    if (!GetErrorMessage(szText, kMaxMessageLength)) {
        CopyBounded(szText, kMaxMessageLength,
                    lpszFallback != nullptr ? lpszFallback : kNoTextReport);
    }
    return ShowErrorReport(szText, nType);
}

void CException::Delete() {
    // An exception made with bAutoDelete FALSE survives this call; otherwise the object is gone
    // when it returns.
    if (m_bAutoDelete) {
        delete this;
    }
}

void CopyBounded(char* lpszTarget, UINT nCapacity, const char* lpszSource) {
    // Zero must be caught first, since nCapacity - 1 is unsigned and would wrap to a huge limit.
    if (nCapacity == 0 || lpszTarget == nullptr) {
        return;
    }
    const std::size_t nLength = lpszSource != nullptr ? std::strlen(lpszSource) : 0;
    // With capacity 4 and "abcdef", 3 characters are copied and the zero lands at index 3.
    const std::size_t nCopied = nLength < nCapacity - 1 ? nLength : nCapacity - 1;
    if (nCopied > 0) {
        std::memcpy(lpszTarget, lpszSource, nCopied);
    }
    lpszTarget[nCopied] = '\0';
}

BOOL ProvideErrorText(const char* lpszText, char* lpszError, UINT nMaxError, UINT* pnHelpContext) {
    if (pnHelpContext != nullptr) {
        *pnHelpContext = 0;
    }
    CopyBounded(lpszError, nMaxError, lpszText);
    return TRUE;
}
