// What each failure gives: the result code, and the one report of its text when asked for.

#include "NativePresetConversionServer.h"
#include "support/DriverFixture.h"
#include "support/FailingCalls.h"
#include "support/StandardErrorCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Runs failing conversions and checks the result code, the captured report and the folder's
// entries. Each case holds a function that builds its files in a given folder and returns the
// source, the destinations and the expected report, so one case can be built afresh for every
// report argument. Cases() joins the damaged sources made here with those from FailingCalls(), and
// the parameterized test runs them all. The remaining tests call the driver with null or
// out-of-range arguments, check that success stays silent, and read the report from standard
// error.
struct FailureCase {
    const char* lpszName;
    int nResult;
    std::function<tagFAILING_CALL(const CTempDir&)> make;
    // The default lets the cases written out in Cases() leave this field off; those taken from
    // FailingCalls() set it from CanMake.
    bool bRuns = true; // false where the system offers no such case
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.lpszName;
}

// Returns a new list on each call, so a case can damage its copy without touching the others.
std::vector<CMessageSpec> Messages() {
    return PresetMessages(BlockedPreset());
}

// Damaged sources, and the calls that fail everywhere else.
std::vector<FailureCase> Cases() {
    // These cases name no destination: the error has to come from reading the source, before there
    // is anything to write.
    std::vector<FailureCase> cases = {
        {"EmptySource", PRESETCONV_PRESET_ERROR,
         [](const CTempDir& dir) {
             return tagFAILING_CALL{Source(dir, Bytes{}), {}, kBadFormatText};
         }},
        {"BytesAfterTheLastMessage", PRESETCONV_PRESET_ERROR,
         [](const CTempDir& dir) {
             Bytes bytes = EncodePreset(BlockedPreset());
             // Every message before this byte is intact; only the surplus at the end makes the
             // file bad.
             bytes.push_back(0x00);
             return tagFAILING_CALL{Source(dir, bytes), {}, kBadFormatText};
         }},
        {"BadChecksum", PRESETCONV_PRESET_ERROR,
         [](const CTempDir& dir) {
             std::vector<CMessageSpec> messages = Messages();
             // The flag spoils the checksum of one message and leaves the count and order right,
             // so the corrupt-data text is reached and not one of the others.
             messages[kStoredMsg].m_bBadChecksum = true;
             return tagFAILING_CALL{Source(dir, EncodeFile(messages)), {}, kCorruptText};
         }},
        {"EightMessages", PRESETCONV_PRESET_ERROR,
         [](const CTempDir& dir) {
             std::vector<CMessageSpec> messages = Messages();
             messages.pop_back();
             return tagFAILING_CALL{Source(dir, EncodeFile(messages)), {}, kWrongCountText};
         }},
        {"MessagesOutOfOrder", PRESETCONV_PRESET_ERROR,
         [](const CTempDir& dir) {
             std::vector<CMessageSpec> messages = Messages();
             // Both messages stay whole and the count is unchanged, so only the order can be
             // refused.
             std::swap(messages[kStoredMsg], messages[kTrailerMsg]);
             return tagFAILING_CALL{Source(dir, EncodeFile(messages)), {}, kBadProcedureText};
         }},
        // A module list too short for its repeated bytes: the read seeks past its end.
        {"SeekOutsideAPayload", PRESETCONV_FILE_ERROR,
         [](const CTempDir& dir) {
             std::vector<CMessageSpec> messages = Messages();
             messages[kModuleListMsg].m_payload = {0x00, 0x00};
             // The path is kept in a variable because the expected report quotes it.
             const std::string strSource = Source(dir, EncodeFile(messages));
             return tagFAILING_CALL{
                 strSource, {}, "A seek went outside the data of " + Quoted(strSource)};
         }},
    };
    for (const tagFAILING_CALL_CASE& c : FailingCalls()) {
        // CanMake is asked while the list is built, before any test runs; the answer is stored and
        // turned into a skip later.
        cases.push_back({c.lpszName, c.nResult, c.pfnMake, CanMake(c)});
    }
    return cases;
}

class DriverFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DriverFailureTest, GivesItsCodeAndReportsOnceWhenAsked) {
    const FailureCase& c = GetParam();
    if (!c.bRuns) {
        GTEST_SKIP() << "this system cannot make the case";
    }
    // Only the low byte of the report argument counts.
    for (int nReport : {0, 1, 0x100, 0x1FF}) {
        SCOPED_TRACE("report " + std::to_string(nReport));
        // A new folder for each report value, so files from one round cannot affect the next.
        CTempDir dir;
        const tagFAILING_CALL call = c.make(dir);
        // Taken after make() has put its files in place, so they count as already there.
        const std::set<std::string> before = FolderEntries(dir.Path());
        CReportCapture capture;
        EXPECT_EQ(Convert(call.strSource, call.destinations, nReport), c.nResult);
        EXPECT_EQ(FolderEntries(dir.Path()), before); // nothing made, nothing left behind
        // 0x100 has a low byte of 0 and expects no report, though the argument is not zero; 0x1FF
        // has 0xFF and expects one. The result code is the same for all four values.
        const std::vector<std::string> expected = (nReport & 0xFF) != 0
                                                      ? std::vector<std::string>{call.strReport}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(capture.Reports(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Situations, DriverFailureTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.lpszName); });

TEST(DriverReportTest, SuccessReportsNothing) {
    CTempDir dir;
    CReportCapture capture;
    // The report argument is 1, so the silence comes from the success and not from reports being
    // off.
    EXPECT_EQ(Convert(ExampleSource(dir), {dir.Path("out.vxb")}, 1), PRESETCONV_WROTE_0x57);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST(DriverReportTest, NullSourceIsAnEmptyPath) {
    CReportCapture capture;
    // The code and text match those of a missing file. The null list is no error of its own here,
    // because the count is 0.
    EXPECT_EQ(ConvertPreset(nullptr, nullptr, 0, 1), PRESETCONV_PRESET_ERROR);
    EXPECT_EQ(capture.Reports(), std::vector<std::string>{kWrongCountText});
}

// Arguments outside the contract: nothing is read or written, and the invalid-argument error
// is what the report shows.
TEST(DriverArgumentTest, NegativeCountOrNoListGives64) {
    CTempDir dir;
    // The list holds a path that could be written, so its absence afterwards shows that the count
    // was refused before any entry was used.
    const std::string strDestination = dir.Path("out.vxb");
    const char* destinations[] = {strDestination.c_str()};
    struct Case {
        const char* lpszName;
        const char* const* pDestinations;
        int32_t nCount;
    };
    // INT32_MIN is the edge case among negative counts: it has no positive counterpart in 32 bits,
    // so code that negated the count would overflow.
    const Case cases[] = {
        {"count -1", destinations, -1},
        {"lowest count", destinations, INT32_MIN},
        {"no list, count 1", nullptr, 1},
    };
    for (const Case& c : cases) {
        // A valid source and a missing one give the same: neither is read.
        for (const std::string& strSource : {ExampleSource(dir), dir.Path("missing.vxa")}) {
            CReportCapture capture;
            EXPECT_EQ(ConvertPreset(strSource.c_str(), c.pDestinations, c.nCount, 1),
                      PRESETCONV_OTHER_ERROR)
                << c.lpszName;
            EXPECT_EQ(capture.Reports(), std::vector<std::string>{kInvalidArgumentText})
                << c.lpszName;
            EXPECT_FALSE(PathExists(strDestination)) << c.lpszName;
        }
    }
}

// A null list is refused only with a count above zero. With count 0 the source is still read: a
// good one gives 0, a missing one the preset error.
TEST(DriverArgumentTest, NoListWithCountZeroIsAnEmptyList) {
    CTempDir dir;
    EXPECT_EQ(ConvertPreset(ExampleSource(dir).c_str(), nullptr, 0, 0), 0);
    EXPECT_EQ(ConvertPreset(dir.Path("missing.vxa").c_str(), nullptr, 0, 0),
              PRESETCONV_PRESET_ERROR);
}

// Without a message box, the text and one newline go to standard error.
TEST(DriverReportTest, TheReportGoesToStandardError) {
    CTempDir dir;
    // No CReportCapture is set up here, so the report takes its ordinary way out.
    CStandardErrorCapture capture(dir.Path("stderr.txt"));
    EXPECT_EQ(Convert(dir.Path("missing.vxa"), {}, 1), PRESETCONV_PRESET_ERROR);
    // The second call fails alike but asks for no report, so the captured text must hold the
    // message once, not twice.
    EXPECT_EQ(Convert(dir.Path("missing.vxa"), {}, 0), PRESETCONV_PRESET_ERROR);
    EXPECT_EQ(capture.Text(), std::string(kWrongCountText) + "\n");
}
} // namespace
