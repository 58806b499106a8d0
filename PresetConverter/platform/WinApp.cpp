/*
 * Startup succeeds and exit returns 0 unless overridden.
 */
#include "platform/WinApp.h"

// Without a factory, CreateObject gives null.
IMPLEMENT_RUNTIME_CLASS(CWinApp, CObject, CRuntimeClass::kNoSchema, nullptr)

CWinApp::CWinApp(const char* lpszAppName) : m_strAppName(lpszAppName) {}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}
