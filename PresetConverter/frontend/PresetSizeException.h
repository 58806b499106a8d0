#pragma once
#include "sysex/PresetException.h"

// Bytes larger than any preset can be (CPresetExtent::kLargestPreset): not a preset, told
// without reading them. A preset error, as the rest of what makes bytes no preset.
class CPresetSizeException : public CPresetException {
    DECLARE_RUNTIME_CLASS(CPresetSizeException)

public:
    CPresetSizeException();
    BOOL GetErrorMessage(char* lpszError, UINT nMaxError,
                         UINT* pnHelpContext = nullptr) const override;

    [[noreturn]] static void Throw();
};
