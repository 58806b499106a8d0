#pragma once
#include "platform/Object.h"
#include "platform/String.h"

// The application object of a library: constructed once when the library loads, started by
// InitInstance and ended by ExitInstance (see CLibraryStartup).
class CWinApp : public CObject {
    DECLARE_RUNTIME_CLASS(CWinApp)

public:
    explicit CWinApp(const char* lpszAppName = nullptr);

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    CString m_strAppName;
};
