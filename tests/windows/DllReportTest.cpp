// The failure report: a message box with an OK button showing the failure's text, shown only
// when the low byte of the report flag is set.

#include "DllTest.h"

namespace {
constexpr std::int32_t kReport = 1;
constexpr std::int32_t kReportHighByteOnly = 0x100;

std::string SystemText(DWORD dwError) {
    char szText[512];
    DWORD nLength = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, dwError, 0, szText, sizeof szText, nullptr);
    while (nLength > 0 && (szText[nLength - 1] == '\r' || szText[nLength - 1] == '\n' ||
                           szText[nLength - 1] == ' ')) {
        --nLength;
    }
    return std::string(szText, nLength);
}

class DllReportTest : public CDllTest {};

TEST_F(DllReportTest, AFailureIsShownInAMessageBoxWithAnOkButton) {
    EXPECT_EQ(PRESETCONV_PRESET_ERROR,
              Dll().Convert(Path("missing.vxc").c_str(), {Path("a.vxa").c_str()}, kReport));
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ("The preset data contains the wrong number of SysEx messages", Reports()[0].strText);
    EXPECT_EQ(UINT{MB_OK}, Reports()[0].nType & MB_TYPEMASK);
}

// A destination that cannot be written: the report names the file, and the system's error
// number gives both the cause's words and the system's own text.
struct tagFILE_ERROR_CASE {
    const char* lpszDestination;
    bool bFolder; // made as a folder first
    DWORD dwSystemError;
    const char* lpszCauseText;
};

const tagFILE_ERROR_CASE kFileErrorCases[] = {
    {"missing\\a.vxa", false, ERROR_PATH_NOT_FOUND, "The path is not valid:"},
    {"folder.vxb", true, ERROR_ACCESS_DENIED, "Access was denied to"},
};

TEST_F(DllReportTest, AFileErrorNamesTheFileAndGivesTheSystemsText) {
    CopyExample(0x5A, "source.vxc");
    for (const tagFILE_ERROR_CASE& c : kFileErrorCases) {
        SCOPED_TRACE(c.lpszDestination);
        const std::string strDestination = Path(c.lpszDestination);
        if (c.bFolder) {
            ASSERT_TRUE(::CreateDirectoryA(strDestination.c_str(), nullptr));
        }
        const std::size_t nBefore = Reports().size();
        EXPECT_EQ(PRESETCONV_OTHER_ERROR,
                  Dll().Convert(Path("source.vxc").c_str(), {strDestination.c_str()}, kReport));
        ASSERT_EQ(nBefore + 1, Reports().size());
        const std::string strSystemText = SystemText(c.dwSystemError);
        ASSERT_FALSE(strSystemText.empty());
        EXPECT_EQ(std::string(c.lpszCauseText) + " \"" + strDestination + "\": " + strSystemText,
                  Reports().back().strText);
    }
}

TEST_F(DllReportTest, NothingIsShownWithoutTheFlagsLowByte) {
    EXPECT_EQ(PRESETCONV_PRESET_ERROR, Dll().Convert(Path("missing.vxc").c_str(),
                                                     {Path("a.vxa").c_str()}, kReportHighByteOnly));
    EXPECT_TRUE(Reports().empty());
}
} // namespace
