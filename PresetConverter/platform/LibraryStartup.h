#pragma once
#include "platform/WinApp.h"

// The start-up and clean-up of a library around its application object. Defined right after
// the application object, in the same source file, it runs InitInstance once the object is
// constructed at load and ExitInstance before the object is destroyed at unload.
class CLibraryStartup {
public:
    explicit CLibraryStartup(CWinApp& app) : m_app(app) { m_app.InitInstance(); }
    ~CLibraryStartup() { m_app.ExitInstance(); }
    CLibraryStartup(const CLibraryStartup&) = delete;
    CLibraryStartup& operator=(const CLibraryStartup&) = delete;

private:
    CWinApp& m_app;
};
