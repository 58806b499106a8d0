/*
 * Sends an error text to the installed sink, or to the system's report when there is none.
 */
#include "platform/ErrorReport.h"

#include "platform/OsReport.h"
#include "platform/TestSeams.h"

#include <atomic>

namespace {
std::atomic<ErrorReportSink> g_pfnSink{nullptr};
}

int ShowErrorReport(const char* lpszText, UINT nType) {
    const char* lpszShown = lpszText != nullptr ? lpszText : "";
    // Loaded once, so the pointer tested is the one called.
    if (ErrorReportSink pfnSink = g_pfnSink.load()) {
        pfnSink(lpszShown);
        return kOsReportOk;
    }
    return OsShowReport(lpszShown, nType);
}

ErrorReportSink SetErrorReportSink(ErrorReportSink pfnSink) {
    return g_pfnSink.exchange(pfnSink);
}
