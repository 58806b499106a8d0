/*
 * Gives each cause of a malformed preset its English text and raises it as an exception allocated
 * on the heap.
 */
#include "sysex/PresetException.h"

#include "sysex/CauseText.h"

IMPLEMENT_RUNTIME_CLASS(CPresetException, CException, CRuntimeClass::kNoSchema, nullptr)

namespace {
// Indexed by Cause, so the rows keep the enumeration's order: badCount, 7, picks the eighth.
const char* const kTexts[] = {
    "The preset contains an invalid algorithm",
    "The preset contains an invalid effect module",
    "The preset contains an invalid parameter",
    "The preset contains an invalid modifier",
    "The preset number is out of range",
    "The preset's bank number is out of range",
    "The preset data contains the wrong number of SysEx messages",
    "The preset contains an invalid count",
};
// Taken for a cause outside 0 to 7, such as -1 or 8.
const char* const kUnknownText = "The preset data is corrupt";
} // namespace

CPresetException::CPresetException(int nCause) : CException(TRUE), m_nCause(nCause) {}

BOOL CPresetException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    return ProvideErrorText(CauseText(kTexts, kUnknownText, m_nCause), lpszError, nMaxError,
                            pnHelpContext);
}

void CPresetException::Throw(int nCause) {
    // Thrown as a pointer, so the handler that ends it has to call Delete.
    throw new CPresetException(nCause);
}
