/*
 * Loads the DLL and looks up its export on the first call of Get, then passes calls on through the
 * stored pointer. A failure at either step is kept as text instead of thrown, so Function() must
 * be non-null before Convert is called.
 */
#include "ConvertPresetDll.h"

const CConvertPresetDll& CConvertPresetDll::Get() {
    static const CConvertPresetDll dll;
    return dll;
}

CConvertPresetDll::CConvertPresetDll() {
    const std::string strPath = ProgramFolder() + "\\" + kFileName;
    m_hModule = ::LoadLibraryA(strPath.c_str());
    if (m_hModule == nullptr) {
        m_strError = "LoadLibraryA(" + strPath + ") failed: " + std::to_string(::GetLastError());
        return;
    }
    m_pfnConvert = reinterpret_cast<ConvertPresetFn>(
        reinterpret_cast<void*>(::GetProcAddress(m_hModule, kExportName)));
    if (m_pfnConvert == nullptr) {
        m_strError = std::string("no export ") + kExportName;
    }
}

int32_t CConvertPresetDll::Convert(const char* lpszSource,
                                   const std::vector<const char*>& destinations,
                                   int32_t nReport) const {
    return m_pfnConvert(lpszSource, destinations.data(), static_cast<int32_t>(destinations.size()),
                        nReport);
}

std::string ProgramFolder() {
    char szPath[MAX_PATH];
    const DWORD nLength = ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    std::string strPath(szPath, nLength);
    // The last separator is dropped too: C:\t\a.exe gives C:\t, so callers add their own.
    return strPath.substr(0, strPath.find_last_of("\\/"));
}
