#include "platform/OsReport.h"

#include <cstdio>

// There is no message box here: the text goes to standard error, one line per report.
int OsShowReport(const char* lpszText, UINT) {
    std::fputs(lpszText, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return kOsReportOk;
}
