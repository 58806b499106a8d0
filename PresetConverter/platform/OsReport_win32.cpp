#include "platform/OsReport.h"

#include <windows.h>

// A message box of the style asked for, modal to the calling thread's windows since it has no
// owner; one without an icon of its own shows the exclamation mark.
int OsShowReport(const char* lpszText, UINT nType) {
    if ((nType & MB_ICONMASK) == 0) {
        nType |= MB_ICONEXCLAMATION;
    }
    return ::MessageBoxA(nullptr, lpszText, nullptr, nType | MB_TASKMODAL);
}
