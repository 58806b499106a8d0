#include "PresetSizeException.h"

#include "PresetExtent.h"

IMPLEMENT_RUNTIME_CLASS(CPresetSizeException, CPresetException, CRuntimeClass::kNoSchema, nullptr)

namespace {
// Not one of the causes the preset's own reading raises.
constexpr int kLargerThanAnyPreset = -1;
// Written out, for a text made without memory.
const char* const kText = "The preset data is larger than any preset (19327352823 bytes at most)";
static_assert(CPresetExtent::kLargestPreset == 19327352823ULL, "the text gives the largest size");
} // namespace

CPresetSizeException::CPresetSizeException() : CPresetException(kLargerThanAnyPreset) {}

BOOL CPresetSizeException::GetErrorMessage(char* lpszError, UINT nMaxError,
                                           UINT* pnHelpContext) const {
    return ProvideErrorText(kText, lpszError, nMaxError, pnHelpContext);
}

void CPresetSizeException::Throw() {
    throw new CPresetSizeException;
}
