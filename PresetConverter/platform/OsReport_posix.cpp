#include "platform/OsReport.h"

#include <cstdio>

// There is no message box here: the text goes to standard error, one line per report, written
// in one call so that reports of calls on other threads cannot cut into it.
int OsShowReport(const char* lpszText, UINT) {
    std::fprintf(stderr, "%s\n", lpszText);
    std::fflush(stderr);
    return kOsReportOk;
}
