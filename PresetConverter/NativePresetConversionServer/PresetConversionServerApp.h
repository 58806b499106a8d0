#pragma once
#include "NativePresetConversionServer.h"
#include "platform/PathStatus.h"
#include "platform/StringArray.h"
#include "platform/WinApp.h"
#include "preset/Preset.h"

// The library's application object: the driver that converts one source preset to a list of
// destinations, and the writer of one converted copy. It carries no state.
class CPresetConversionServerApp : public CWinApp {
public:
    // Result codes, as the public header gives them; an error code replaces the bits of the
    // products written.
    static constexpr int kResultFileError = PRESETCONV_FILE_ERROR;
    static constexpr int kResultPresetError = PRESETCONV_PRESET_ERROR;
    static constexpr int kResultOtherError = PRESETCONV_OTHER_ERROR;

    CPresetConversionServerApp();

    BOOL InitInstance() override;

    // Reads the source once and writes a converted copy to every destination whose extension
    // names a product the preset converts to. Returns the OR of the products' bits, or the
    // error code of the first failure.
    int ConvertPresetFile(const CString& strSource, const CStringArray& destinations, BOOL bReport);

    // Writes preset, converted to nProduct, to the destination whose status the caller has just
    // queried with CFile::GetStatus: the writer asks the system no more about it. The file
    // appears whole in one step or not at all; any failure is raised as the general exception
    // kind.
    void WriteConvertedCopy(const CPreset& preset, int nProduct, const CPathStatus& destination);

    // The result code of a failure to read a source: of its file, of the preset in it, or any
    // other.
    static int ResultOfReading(const CException* e);
    // Shows the failure's text when asked to, releases it and returns nCode.
    static int Fail(CException* e, BOOL bReport, int nCode);
};

extern CPresetConversionServerApp theApp;
