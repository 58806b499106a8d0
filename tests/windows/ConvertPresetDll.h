#pragma once
#include "NativePresetConversionServer.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The library as a Windows program meets it: NativePresetConversionServer.dll from this
// program's own folder, loaded once for the whole run, and its export looked up by name.
class CConvertPresetDll {
public:
    using ConvertPresetFn = decltype(&ConvertPreset);

    static constexpr const char* kFileName = "NativePresetConversionServer.dll";
    static constexpr const char* kExportName = "_ConvertPreset@16";

    static const CConvertPresetDll& Get();

    // NULL when the DLL could not be loaded; Error() says why.
    HMODULE Module() const { return m_hModule; }
    ConvertPresetFn Function() const { return m_pfnConvert; }
    const std::string& Error() const { return m_strError; }

    // Calls the export with the destinations as given (a NULL entry stays NULL).
    int32_t Convert(const char* lpszSource, const std::vector<const char*>& destinations,
                    int32_t nReport = 0) const;

private:
    CConvertPresetDll();

    HMODULE m_hModule = nullptr;
    ConvertPresetFn m_pfnConvert = nullptr;
    std::string m_strError;
};

// The folder this program was started from, where the DLL, the other test libraries and the
// example presets are.
std::string ProgramFolder();
