/*
 * Checks the exception classes from three sides: the text they copy into a caller's buffer, the
 * text they report to the user, and who releases them. Buffer tests fill the buffer with a known
 * pattern first, so a missing write shows as clearly as a wrong one. Report tests go through a
 * fixture that swaps in a capturing sink and puts the former one back.
 */
#include "platform/Exception.h"
#include "platform/FileException.h"
#include "platform/InvalidArgException.h"
#include "platform/MemoryException.h"
#include "platform/TestSeams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// Buffer contents that no copy writes.
constexpr char kUntouched[] = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

TEST(ExceptionTest, CopyBoundedKeepsWithinTheCapacity) {
    struct Case {
        UINT nCapacity;
        const char* lpszSource;
        const char* lpszExpected;
    };
    // The capacity counts the terminating zero. The text has 19 characters, so 20 holds it whole
    // and 10 leaves nine, "An invali". Capacity 1 has room for the terminator alone, while
    // capacity 0 must leave the buffer as it was. A null source counts as empty text.
    const Case cases[] = {
        {0, "An invalid argument", kUntouched},
        {1, "An invalid argument", ""},
        {10, "An invalid argument", "An invali"},
        {20, "An invalid argument", "An invalid argument"},
        {16, "An invalid argument", "An invalid argu"},
        {10, nullptr, ""},
    };
    for (const Case& c : cases) {
        char szBuffer[sizeof kUntouched];
        std::memcpy(szBuffer, kUntouched, sizeof kUntouched);
        CopyBounded(szBuffer, c.nCapacity, c.lpszSource);
        EXPECT_STREQ(szBuffer, c.lpszExpected) << "capacity " << c.nCapacity;
    }
    CopyBounded(nullptr, 10, "text"); // no buffer, nothing written
}

TEST(ExceptionTest, PlatformErrorsGiveTheirTextBounded) {
    const CInvalidArgException invalidArg;
    const CFileException fileError(CFileException::fileNotFound, CFileException::kNoOsError,
                                   "a.vxa");
    struct Case {
        const CException& e;
        const char* lpszText;
    };
    const Case cases[] = {
        {invalidArg, "An invalid argument was encountered"},
        {CMemoryException::Instance(), "Out of memory"},
        {fileError, "Could not find \"a.vxa\""},
    };
    for (const Case& c : cases) {
        const char* lpszName = c.e.GetRuntimeClass()->m_lpszClassName;
        for (UINT nCapacity : {0u, 1u, 10u, 100u}) {
            char szBuffer[100];
            // The terminator of the pattern is copied too, so the buffer is a valid string even
            // when GetErrorMessage writes nothing.
            std::memcpy(szBuffer, kUntouched, sizeof kUntouched);
            // An arbitrary value that the call has to overwrite with 0, even when the capacity is
            // 0 and no text is written.
            UINT nHelpContext = 77;
            EXPECT_TRUE(c.e.GetErrorMessage(szBuffer, nCapacity, &nHelpContext)) << lpszName;
            EXPECT_EQ(nHelpContext, 0u) << lpszName;
            const std::string strText(c.lpszText);
            // Capacity 0 needs its own branch: nCapacity - 1 is unsigned and would wrap to a huge
            // count, so substr would expect the whole text. Capacity 10 expects nine characters,
            // and 100 expects all of them.
            const std::string strExpected =
                nCapacity == 0 ? kUntouched : strText.substr(0, nCapacity - 1);
            EXPECT_EQ(std::string(szBuffer), strExpected) << lpszName << ", capacity " << nCapacity;
        }
    }
}

TEST(ExceptionTest, BaseHasNoText) {
    const CException e;
    char szBuffer[sizeof kUntouched];
    std::memcpy(szBuffer, kUntouched, sizeof kUntouched);
    UINT nHelpContext = 77;
    // The result is FALSE, yet the outputs are still set: the buffer becomes empty and the help
    // context 0, so a caller that ignores the result reads no stale text.
    EXPECT_FALSE(e.GetErrorMessage(szBuffer, sizeof szBuffer, &nHelpContext));
    EXPECT_STREQ(szBuffer, "");
    EXPECT_EQ(nHelpContext, 0u);
}

// The sink of the report seam; one report per test at most.
std::string g_strReported;
// The sink is a plain function without a context argument, so what it receives is kept in globals.
int g_nReports = 0;
void CaptureReport(const char* lpszText) {
    g_strReported = lpszText;
    ++g_nReports;
}

class ReportErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_strReported.clear();
        g_nReports = 0;
        // The former sink is kept because the setting outlives the test; TearDown restores it for
        // the tests that follow.
        m_pfnFormerSink = SetErrorReportSink(CaptureReport);
    }
    void TearDown() override { SetErrorReportSink(m_pfnFormerSink); }

private:
    ErrorReportSink m_pfnFormerSink = nullptr;
};

TEST_F(ReportErrorTest, ReportsTheErrorsText) {
    // The exception is a temporary, so ReportError must not delete it although its auto-delete
    // flag is set.
    EXPECT_EQ(CInvalidArgException().ReportError(kReportOkOnly), 1);
    EXPECT_EQ(g_nReports, 1);
    EXPECT_EQ(g_strReported, "An invalid argument was encountered");
}

TEST_F(ReportErrorTest, WithoutATextReportsTheFallback) {
    CException().ReportError(kReportOkOnly, "Something failed");
    EXPECT_EQ(g_strReported, "Something failed");
    CException().ReportError(kReportOkOnly);
    EXPECT_EQ(g_strReported, "An unknown error occurred");
}

TEST_F(ReportErrorTest, ReportsALongPathWhole) {
    // 5005 characters in all, so a report built in a fixed buffer of a few thousand would come out
    // cut.
    const std::string strPath = "/" + std::string(5000, 'p') + ".vxa";
    CFileException(CFileException::accessDenied, CFileException::kNoOsError, strPath.c_str())
        .ReportError();
    EXPECT_EQ(g_strReported, "Access was denied to \"" + strPath + "\"");
}

// Counts the destructions of its objects.
class CCountedException : public CException {
public:
    explicit CCountedException(BOOL bAutoDelete) : CException(bAutoDelete) {}
    ~CCountedException() override { ++s_nDestroyed; }
    static int s_nDestroyed;
};
int CCountedException::s_nDestroyed = 0;

TEST(ExceptionTest, DeleteReleasesOnlyAutoDeleteExceptions) {
    // The count is static and carries over between objects, so it starts again from zero here.
    CCountedException::s_nDestroyed = 0;
    (new CCountedException(TRUE))->Delete();
    EXPECT_EQ(CCountedException::s_nDestroyed, 1);

    // This object lives on the stack, where a delete would be an error. The count is compared
    // before the scope ends, since the ordinary destruction adds to it as well.
    CCountedException kept(FALSE);
    kept.Delete();
    EXPECT_EQ(CCountedException::s_nDestroyed, 1);

    EXPECT_TRUE(CInvalidArgException().m_bAutoDelete);
}

TEST(ExceptionTest, TheMemoryErrorOutlivesDelete) {
    CMemoryException& error = CMemoryException::Instance();
    EXPECT_FALSE(error.m_bAutoDelete);
    error.Delete();
    // Deleting twice must do no harm: the one instance is shared by whoever catches it, and it is
    // still used below.
    error.Delete();
    char szBuffer[32];
    EXPECT_TRUE(error.GetErrorMessage(szBuffer, sizeof szBuffer));
    EXPECT_STREQ(szBuffer, "Out of memory");
    try {
        CMemoryException::Throw();
    } catch (CMemoryException* e) {
        // Throw raises a pointer to the shared instance, so raising the memory error needs no new
        // exception object.
        EXPECT_EQ(e, &error);
        e->Delete();
    }
}
} // namespace
