/*
 * Sorts the exception being handled into a CException, or into its text.
 */
#include "platform/CaughtFailure.h"

#include "platform/MemoryException.h"

#include <new>

CException* CaughtFailure() {
    try {
        // Needs an exception in flight: outside a catch block this ends the program.
        throw;
    } catch (CException* e) {
        return e;
    } catch (const std::bad_alloc&) {
        return &CMemoryException::Instance();
    }
}

CString TakeErrorText(CException* e, const char* lpszFallback) {
    char szText[CException::kMaxMessageLength];
    if (!e->GetErrorMessage(szText, sizeof szText)) {
        CopyBounded(szText, sizeof szText, lpszFallback != nullptr ? lpszFallback : "");
    }
    // The text is already in szText; e must not be used from here on.
    e->Delete();
    return CString(szText);
}
