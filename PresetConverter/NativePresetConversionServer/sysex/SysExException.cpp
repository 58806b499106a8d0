#include "sysex/SysExException.h"

IMPLEMENT_RUNTIME_CLASS(CSysExException, CException, CRuntimeClass::kNoSchema, nullptr)

namespace {
const char* const kTexts[] = {
    "A SysEx message was not formatted correctly",
    "A SysEx message contains an invalid Manufacturer ID",
    "A SysEx message contains an invalid Device ID",
    "A SysEx message contains an invalid Product ID",
    "A SysEx message contains an invalid Procedure ID",
    "A SysEx message contains corrupt data",
};
const char* const kUnknownText = "An unknown SysEx message exception was thrown";
constexpr int kTextCount = static_cast<int>(sizeof kTexts / sizeof kTexts[0]);
} // namespace

CSysExException::CSysExException(int nCause) : CException(TRUE), m_nCause(nCause) {}

BOOL CSysExException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    const bool bKnown = m_nCause >= 0 && m_nCause < kTextCount;
    return ProvideErrorText(bKnown ? kTexts[m_nCause] : kUnknownText, lpszError, nMaxError,
                            pnHelpContext);
}

void CSysExException::Throw(int nCause) {
    throw new CSysExException(nCause);
}
