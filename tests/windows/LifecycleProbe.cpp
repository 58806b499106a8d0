// A library with an application object and its start-up, as NativePresetConversionServer.dll
// has them, whose every step is appended to an environment variable of the process: the
// program that loads and unloads it reads there what ran, and when.

#include "platform/LibraryStartup.h"
#include "platform/WinApp.h"

#include <windows.h>

#include <string>

namespace {
constexpr const char* kEventsVariable = "PRESETCONV_PROBE_EVENTS";
constexpr DWORD kMaxEvents = 256;

void Record(const char* lpszEvent) {
    char szEvents[kMaxEvents];
    const DWORD nLength = ::GetEnvironmentVariableA(kEventsVariable, szEvents, kMaxEvents);
    std::string strEvents(szEvents, nLength < kMaxEvents ? nLength : 0);
    strEvents += lpszEvent;
    strEvents += ';';
    ::SetEnvironmentVariableA(kEventsVariable, strEvents.c_str());
}

class CProbeApp : public CWinApp {
public:
    CProbeApp() { Record("construct"); }
    ~CProbeApp() override { Record("destroy"); }

    BOOL InitInstance() override {
        Record("init");
        return CWinApp::InitInstance();
    }
    int ExitInstance() override {
        Record("exit");
        return CWinApp::ExitInstance();
    }
};

CProbeApp theProbeApp;
CLibraryStartup theStartup(theProbeApp);
} // namespace
