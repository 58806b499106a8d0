// The library's start-up and clean-up, which run as its global objects are constructed when the
// DLL is loaded and destroyed when it is unloaded.

#include "ConvertPresetDll.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {
constexpr const char* kProbeFileName = "LifecycleProbe.dll";
constexpr const char* kEventsVariable = "PRESETCONV_PROBE_EVENTS";
constexpr DWORD kMaxEvents = 256;

std::string Events() {
    char szEvents[kMaxEvents];
    const DWORD nLength = ::GetEnvironmentVariableA(kEventsVariable, szEvents, kMaxEvents);
    return std::string(szEvents, nLength < kMaxEvents ? nLength : 0);
}

TEST(LibraryStartupTest, StartsTheApplicationAtLoadAndEndsItAtUnload) {
    ::SetEnvironmentVariableA(kEventsVariable, nullptr);
    const std::string strPath = ProgramFolder() + "\\" + kProbeFileName;
    // Twice: a library loaded again starts again, with a new application object.
    for (int nLoad = 0; nLoad < 2; ++nLoad) {
        SCOPED_TRACE("load " + std::to_string(nLoad + 1));
        const HMODULE hProbe = ::LoadLibraryA(strPath.c_str());
        ASSERT_NE(nullptr, hProbe) << "cannot load " << strPath << ": " << ::GetLastError();
        EXPECT_EQ("construct;init;", Events());
        ASSERT_TRUE(::FreeLibrary(hProbe));
        EXPECT_EQ(nullptr, ::GetModuleHandleA(kProbeFileName));
        EXPECT_EQ("construct;init;exit;destroy;", Events());
        ::SetEnvironmentVariableA(kEventsVariable, nullptr);
    }
}
} // namespace
