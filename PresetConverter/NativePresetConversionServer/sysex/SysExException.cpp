/*
 * Supplies the text for each way a SysEx message can be refused and throws the matching exception.
 */
#include "sysex/SysExException.h"

#include "sysex/CauseText.h"

IMPLEMENT_RUNTIME_CLASS(CSysExException, CException, CRuntimeClass::kNoSchema, nullptr)

namespace {
// Row n belongs to cause n; corruptData, 5, selects the last row.
const char* const kTexts[] = {
    "A SysEx message was not formatted correctly",
    "A SysEx message contains an invalid Manufacturer ID",
    "A SysEx message contains an invalid Device ID",
    "A SysEx message contains an invalid Product ID",
    "A SysEx message contains an invalid Procedure ID",
    "A SysEx message contains corrupt data",
};
// Covers numbers below 0 or above 5, which the constructor accepts unchecked.
const char* const kUnknownText = "An unknown SysEx message exception was thrown";
} // namespace

CSysExException::CSysExException(int nCause) : CException(TRUE), m_nCause(nCause) {}

BOOL CSysExException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    return ProvideErrorText(CauseText(kTexts, kUnknownText, m_nCause), lpszError, nMaxError,
                            pnHelpContext);
}

void CSysExException::Throw(int nCause) {
    // The object is created with new, so a catch block releases it with Delete, as CSysExFile's
    // destructor does.
    throw new CSysExException(nCause);
}
