// What each failure gives: the result code, and the one report of its text when asked for.

#include "NativePresetConversionServer.h"
#include "support/DriverFixture.h"
#include "support/StandardErrorCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const char kWrongCount[] = "The preset data contains the wrong number of SysEx messages";
const char kBadFormat[] = "A SysEx message was not formatted correctly";
const char kCorrupt[] = "A SysEx message contains corrupt data";
const char kBadProcedure[] = "A SysEx message contains an invalid Procedure ID";
const char kBadCount[] = "The preset contains an invalid count";
const char kInvalidArgument[] = "An invalid argument was encountered";
// A file that the system opens as a regular file but cannot read.
const char kUnreadable[] = "/proc/self/mem";

struct Call {
    std::string strSource;
    std::vector<std::string> destinations;
    std::string strReport; // the one text shown
};

struct FailureCase {
    const char* lpszName;
    int nResult;
    std::function<Call(const CTempDir&)> make;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.lpszName;
}

std::string Quoted(const std::string& strPath) {
    return "\"" + strPath + "\"";
}

CPresetSpec BlockedPreset() {
    CPresetSpec spec;
    spec.m_nProductId = 0x56;
    for (Bytes& block : spec.m_blocks) {
        block = {1, 2, 3, 4, 6};
    }
    return spec;
}

std::string Source(const CTempDir& dir, const Bytes& bytes) {
    const std::string strPath = dir.Path("source.vxa");
    WriteFileBytes(strPath, bytes);
    return strPath;
}

std::string Source(const CTempDir& dir, const CPresetSpec& spec) {
    return Source(dir, EncodePreset(spec));
}

std::string ExampleSource(const CTempDir& dir) {
    return Source(dir, ReadFileBytes(ExamplePath("studio-hall.vxa")));
}

std::vector<CMessageSpec> Messages() {
    return PresetMessages(BlockedPreset());
}

const FailureCase kCases[] = {
    // The source.
    {"MissingSource", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         return Call{dir.Path("missing.vxa"), {dir.Path("out.vxb")}, kWrongCount};
     }},
    {"SourceIsAFolder", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         return Call{dir.Path(), {dir.Path("out.vxb")}, kWrongCount};
     }},
    {"EmptySourcePath", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         return Call{"", {dir.Path("out.vxb")}, kWrongCount};
     }},
    {"EmptySource", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         return Call{Source(dir, Bytes{}), {}, kBadFormat};
     }},
    {"BytesAfterTheLastMessage", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         Bytes bytes = EncodePreset(BlockedPreset());
         bytes.push_back(0x00);
         return Call{Source(dir, bytes), {}, kBadFormat};
     }},
    {"BadChecksum", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         std::vector<CMessageSpec> messages = Messages();
         messages[kStoredMsg].m_bBadChecksum = true;
         return Call{Source(dir, EncodeFile(messages)), {}, kCorrupt};
     }},
    {"EightMessages", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         std::vector<CMessageSpec> messages = Messages();
         messages.pop_back();
         return Call{Source(dir, EncodeFile(messages)), {}, kWrongCount};
     }},
    {"MessagesOutOfOrder", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         std::vector<CMessageSpec> messages = Messages();
         std::swap(messages[kStoredMsg], messages[kTrailerMsg]);
         return Call{Source(dir, EncodeFile(messages)), {}, kBadProcedure};
     }},
    // A module list too short for its repeated bytes: the read seeks past its end.
    {"SeekOutsideAPayload", PRESETCONV_FILE_ERROR,
     [](const CTempDir& dir) {
         std::vector<CMessageSpec> messages = Messages();
         messages[kModuleListMsg].m_payload = {0x00, 0x00};
         const std::string strSource = Source(dir, EncodeFile(messages));
         return Call{strSource, {}, "A seek went outside the data of " + Quoted(strSource)};
     }},
    {"SourceThatCannotBeRead", PRESETCONV_FILE_ERROR,
     [](const CTempDir&) {
         return Call{kUnreadable,
                     {},
                     "A hardware input/output error occurred on " + Quoted(kUnreadable) +
                         ": Input/output error"};
     }},
    // The destination: every failure there gives 64, with the failure's own text.
    {"ConversionFails", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         CPresetSpec spec = BlockedPreset();
         spec.m_blocks[3] = {1, 2, 3, 4}; // byte 4 is rewritten
         return Call{Source(dir, spec), {dir.Path("out.vxd")}, kInvalidArgument};
     }},
    {"CanConvertFails", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         // A noise gate that is on and no module 4 to take it.
         CPresetSpec spec = BlockedPreset();
         spec.m_nProductId = 0x57;
         spec.AddModule({0x6E, 0, 2100, {{1, 0}, {0, 0}}});
         return Call{Source(dir, spec), {dir.Path("out.vxc")}, kInvalidArgument};
     }},
    {"WritingFails", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         // 255 parameters, and two more on 0x58.
         CPresetSpec spec = BlockedPreset();
         spec.AddModule({0x14, 0, 100, std::vector<tagPARAM>(255, tagPARAM{1, 0})});
         return Call{Source(dir, spec), {dir.Path("out.vxd")}, kBadCount};
     }},
    {"DestinationFolderMissing", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         const std::string strDestination = dir.Path("missing/out.vxb");
         return Call{ExampleSource(dir),
                     {strDestination},
                     "Could not find " + Quoted(strDestination) + ": No such file or directory"};
     }},
    {"DestinationUnderAFile", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         WriteFileBytes(dir.Path("file"), {1});
         const std::string strDestination = dir.Path("file/out.vxb");
         return Call{ExampleSource(dir),
                     {strDestination},
                     "The path is not valid: " + Quoted(strDestination) + ": Not a directory"};
     }},
    {"DestinationIsAFolder", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         const std::string strDestination = dir.Path("folder.vxb");
         EXPECT_EQ(::mkdir(strDestination.c_str(), 0755), 0);
         return Call{ExampleSource(dir),
                     {strDestination},
                     "The path is not valid: " + Quoted(strDestination) + ": Is a directory"};
     }},
};

class DriverFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DriverFailureTest, GivesItsCodeAndReportsOnceWhenAsked) {
    const FailureCase& c = GetParam();
    if (std::string(c.lpszName) == "SourceThatCannotBeRead" && !PathExists(kUnreadable)) {
        GTEST_SKIP() << kUnreadable << " is not there";
    }
    // Only the low byte of the report argument counts.
    for (int nReport : {0, 1, 0x100, 0x1FF}) {
        SCOPED_TRACE("report " + std::to_string(nReport));
        CTempDir dir;
        const Call call = c.make(dir);
        const std::set<std::string> before = FolderEntries(dir.Path());
        CReportCapture capture;
        EXPECT_EQ(Convert(call.strSource, call.destinations, nReport), c.nResult);
        EXPECT_EQ(FolderEntries(dir.Path()), before); // nothing made, nothing left behind
        const std::vector<std::string> expected = (nReport & 0xFF) != 0
                                                      ? std::vector<std::string>{call.strReport}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(capture.Reports(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Situations, DriverFailureTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.lpszName); });

TEST(DriverReportTest, SuccessReportsNothing) {
    CTempDir dir;
    CReportCapture capture;
    EXPECT_EQ(Convert(ExampleSource(dir), {dir.Path("out.vxb")}, 1), PRESETCONV_WROTE_0x57);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST(DriverReportTest, NullSourceIsAnEmptyPath) {
    CReportCapture capture;
    EXPECT_EQ(ConvertPreset(nullptr, nullptr, 0, 1), PRESETCONV_PRESET_ERROR);
    EXPECT_EQ(capture.Reports(), std::vector<std::string>{kWrongCount});
}

// Arguments outside the contract: nothing is read or written, and the invalid-argument error
// is what the report shows.
TEST(DriverArgumentTest, NegativeCountOrNoListGives64) {
    CTempDir dir;
    const std::string strDestination = dir.Path("out.vxb");
    const char* destinations[] = {strDestination.c_str()};
    struct Case {
        const char* lpszName;
        const char* const* pDestinations;
        int32_t nCount;
    };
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
            EXPECT_EQ(capture.Reports(), std::vector<std::string>{kInvalidArgument}) << c.lpszName;
            EXPECT_FALSE(PathExists(strDestination)) << c.lpszName;
        }
    }
}

TEST(DriverArgumentTest, NoListWithCountZeroIsAnEmptyList) {
    CTempDir dir;
    EXPECT_EQ(ConvertPreset(ExampleSource(dir).c_str(), nullptr, 0, 0), 0);
    EXPECT_EQ(ConvertPreset(dir.Path("missing.vxa").c_str(), nullptr, 0, 0),
              PRESETCONV_PRESET_ERROR);
}

// Without a message box, the text and one newline go to standard error.
TEST(DriverReportTest, TheReportGoesToStandardError) {
    CTempDir dir;
    CStandardErrorCapture capture(dir.Path("stderr.txt"));
    EXPECT_EQ(Convert(dir.Path("missing.vxa"), {}, 1), PRESETCONV_PRESET_ERROR);
    EXPECT_EQ(Convert(dir.Path("missing.vxa"), {}, 0), PRESETCONV_PRESET_ERROR);
    EXPECT_EQ(capture.Text(), std::string(kWrongCount) + "\n");
}
} // namespace
