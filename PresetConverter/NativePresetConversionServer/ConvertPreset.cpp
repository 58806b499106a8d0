/*
 * Copies the C caller's strings into a list and passes them to theApp.ConvertPresetFile, and a
 * failure caught here goes through Fail for its result code.
 */
#include "NativePresetConversionServer.h"

#include "PresetConversionServerApp.h"
#include "platform/CaughtFailure.h"

extern "C" PRESETCONV_API int32_t PRESETCONV_CALL ConvertPreset(const char* source,
                                                                const char* const* destinations,
                                                                int32_t count, int32_t report) {
    // Only the low byte counts: 0x100 gives FALSE, 0x101 gives TRUE.
    const BOOL bReport = (report & 0xFF) != 0;
    try {
        const CString strSource(source);
        // A null list is accepted with count 0; the check precedes SetSize and the loop, which
        // rely on it.
        if (count < 0 || (destinations == nullptr && count > 0)) {
            CInvalidArgException::Throw();
        }
        CStringArray list;
        list.SetSize(count);
        for (int32_t i = 0; i < count; ++i) {
            list[i] = CString(destinations[i]);
        }
        return theApp.ConvertPresetFile(strSource, list, bReport);
    } catch (...) {
        return CPresetConversionServerApp::Fail(CaughtFailure(), bReport,
                                                CPresetConversionServerApp::kResultOtherError);
    }
}
