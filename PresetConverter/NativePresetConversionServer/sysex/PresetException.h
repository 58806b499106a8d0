/*
 * Carries the reason a preset was refused, as a number that also selects its message text.
 */
#pragma once
#include "platform/Exception.h"

// Preset content that does not have the expected shape.
class CPresetException : public CException {
    DECLARE_RUNTIME_CLASS(CPresetException)

public:
    // The values are row numbers of the text table, so a new cause goes at the end together with
    // its text.
    enum Cause {
        badAlgorithm = 0,
        badEffectModule = 1,
        badParameter = 2,
        badModifier = 3,
        presetNumberOutOfRange = 4,
        bankNumberOutOfRange = 5,
        wrongMessageCount = 6,
        badCount = 7,
    };

    explicit CPresetException(int nCause);
    BOOL GetErrorMessage(char* lpszError, UINT nMaxError,
                         UINT* pnHelpContext = nullptr) const override;

    [[noreturn]] static void Throw(int nCause);

    int m_nCause;
};
