#pragma once
#include "platform/Types.h"

// The operating system's side of an error report.
constexpr int kOsReportOk = 1;
int OsShowReport(const char* lpszText, UINT nType);
