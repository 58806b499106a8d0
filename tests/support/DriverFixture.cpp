#include "support/DriverFixture.h"

#include "NativePresetConversionServer.h"
#include "platform/TestSeams.h"

#include <sys/stat.h>

namespace {
std::vector<std::string> g_reports;

void Collect(const char* lpszText) {
    g_reports.emplace_back(lpszText);
}

constexpr unsigned kPermissionMask = 07777;
} // namespace

CReportCapture::CReportCapture() {
    g_reports.clear();
    SetErrorReportSink(Collect);
}

CReportCapture::~CReportCapture() {
    SetErrorReportSink(nullptr);
}

const std::vector<std::string>& CReportCapture::Reports() const {
    return g_reports;
}

int Convert(const std::string& strSource, const std::vector<std::string>& destinations,
            int nReport) {
    std::vector<const char*> pointers;
    for (const std::string& strDestination : destinations) {
        pointers.push_back(strDestination.c_str());
    }
    return ConvertPreset(strSource.c_str(), pointers.data(), static_cast<int32_t>(pointers.size()),
                         nReport);
}

std::string ExamplesFolder() {
    // This file lies in tests/support/ of the source tree; the examples in examples/.
    std::string strPath = __FILE__;
    for (int nLevel = 0; nLevel < 3; ++nLevel) {
        strPath.erase(strPath.find_last_of('/'));
    }
    return strPath + "/examples";
}

std::string ExamplePath(const char* lpszName) {
    return ExamplesFolder() + "/" + lpszName;
}

unsigned PermissionBits(const std::string& strPath) {
    struct stat st {};
    EXPECT_EQ(::stat(strPath.c_str(), &st), 0) << strPath;
    return static_cast<unsigned>(st.st_mode) & kPermissionMask;
}
