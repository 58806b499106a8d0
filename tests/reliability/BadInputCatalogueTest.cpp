// The catalogue of bad input: every failure a conversion can meet, from a damaged source file to
// a disk that refuses a destination, through ConvertPreset with the report asked for. Each case
// checks the result, the exact text of the one report, that the source is unchanged and that no
// file is left behind.

#include "NativePresetConversionServer.h"
#include "preset/Preset.h"
#include "reliability/BadFiles.h"
#include "reliability/OsFaultScope.h"
#include "support/DriverFixture.h"
#include "support/UnprivilegedRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {
const char kSourceName[] = "source.vxa";

// The example of product 0x56, which converts to every product. Read once, before any part of a
// test that runs as a user who may not reach the source tree.
const CPresetSpec& IntactPreset() {
    static const CPresetSpec spec = [] {
        CPreset preset;
        ReadWithSystem(ReadFileBytes(ExamplePath("studio-hall.vxa")), preset);
        return DescribePreset(preset);
    }();
    return spec;
}

// ---- Damaged source files ---------------------------------------------------------------------

class BadFileTest : public ::testing::TestWithParam<tagBAD_FILE> {};

TEST_P(BadFileTest, IsRefusedWithItsResultAndText) {
    const tagBAD_FILE& bad = GetParam();
    CTempDir dir;
    const std::string strSource = dir.Path(kSourceName);
    const Bytes source = bad.pfnMake(IntactPreset());
    WriteFileBytes(strSource, source);
    CReportCapture capture;
    EXPECT_EQ(Convert(strSource, {dir.Path("copy.vxb"), dir.Path("copy.vxd")}, 1), bad.nResult);
    EXPECT_EQ(capture.Reports(),
              std::vector<std::string>{ExpectedReport(bad.lpszReport, strSource)});
    EXPECT_EQ(FolderEntries(dir.Path()), std::set<std::string>{kSourceName});
    EXPECT_TRUE(SameBytes(source, ReadFileBytes(strSource)));
}

INSTANTIATE_TEST_SUITE_P(Damages, BadFileTest, ::testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return std::string(info.param.lpszName); });

TEST(BadFileTest, TheIntactPresetConverts) {
    CTempDir dir;
    const std::string strSource = dir.Path(kSourceName);
    WriteFileBytes(strSource, EncodePreset(IntactPreset()));
    EXPECT_EQ(Convert(strSource, {dir.Path("copy.vxb"), dir.Path("copy.vxd")}, 1),
              PRESETCONV_WROTE_0x57 | PRESETCONV_WROTE_0x58);
}

// ---- Sources, destinations and the disk --------------------------------------------------------

struct tagFAULT {
    OsCall nKind;
    ULONGLONG nNth;
    LONG lOsError;
};

struct tagCALL {
    tagCALL(std::optional<std::string> src, std::vector<std::string> dests, std::string report,
            std::optional<tagFAULT> f = std::nullopt)
        : source(std::move(src)), destinations(std::move(dests)), strReport(std::move(report)),
          fault(f) {}

    std::optional<std::string> source; // none: a NULL source
    std::vector<std::string> destinations;
    std::string strReport;
    std::optional<tagFAULT> fault;
    std::optional<int32_t> count; // instead of the number of destinations
    bool bNullList = false;       // a NULL destination list
    // A file of the folder that the call may not read: its content is taken before and compared
    // after with read permission, withheld during the call alone.
    std::optional<std::string> unreadable;
};

struct tagSITUATION {
    const char* lpszName;
    int nResult;
    std::function<tagCALL(const CTempDir&)> make;
    bool bNeedsPermissions = false; // run as a user whom permission bits hold
    bool bRuns = true;              // false where the system offers no such situation
};

void PrintTo(const tagSITUATION& s, std::ostream* os) {
    *os << s.lpszName;
}

std::string Source(const CTempDir& dir, const CPresetSpec& spec = IntactPreset()) {
    const std::string strPath = dir.Path(kSourceName);
    WriteFileBytes(strPath, EncodePreset(spec));
    return strPath;
}

// A call whose one destination, out.vxb, fails as the fault makes it fail.
tagCALL DestinationFault(const CTempDir& dir, const char* lpszCause, OsCall nKind, LONG lOsError,
                         const char* lpszSystemText) {
    const std::string strDestination = dir.Path("out.vxb");
    return tagCALL{Source(dir),
                   {strDestination},
                   std::string(lpszCause) + " " + Quoted(strDestination) + ": " + lpszSystemText,
                   tagFAULT{nKind, 1, lOsError}};
}

const char kAccessDenied[] = "Access was denied to";
const char kHardIo[] = "A hardware input/output error occurred on";
const char kDiskFull[] = "The disk is full while writing";
const char kPermissionText[] = "Permission denied";
const char kIoText[] = "Input/output error";
const char kNoSpaceText[] = "No space left on device";

// The situations of this catalogue's own; those of the failing calls follow.
const tagSITUATION kSituations[] = {
    // Sources that cannot be read: one that cannot be opened holds no messages.
    {"NullSource", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         return tagCALL{std::nullopt, {dir.Path("out.vxb")}, kWrongCountText};
     }},
    {"SourceWithoutReadPermission", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         tagCALL call{Source(dir), {dir.Path("out.vxb")}, kWrongCountText};
         call.unreadable = call.source;
         return call;
     },
     true},
    {"SourceOpenDenied", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         return tagCALL{
             Source(dir), {dir.Path("out.vxb")}, kWrongCountText, tagFAULT{kOsOpen, 1, EACCES}};
     }},
    {"SourceReadFails", PRESETCONV_FILE_ERROR,
     [](const CTempDir& dir) {
         const std::string strSource = Source(dir);
         return tagCALL{strSource,
                        {dir.Path("out.vxb")},
                        std::string(kHardIo) + " " + Quoted(strSource) + ": " + kIoText,
                        tagFAULT{kOsRead, 1, EIO}};
     }},
    {"SourceCloseFails", PRESETCONV_FILE_ERROR,
     [](const CTempDir& dir) {
         const std::string strSource = Source(dir);
         return tagCALL{strSource,
                        {dir.Path("out.vxb")},
                        std::string(kHardIo) + " " + Quoted(strSource) + ": " + kIoText,
                        tagFAULT{kOsClose, 1, EIO}};
     }},
    // Arguments outside the contract.
    {"NegativeCount", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         tagCALL call{Source(dir), {dir.Path("out.vxb")}, kInvalidArgumentText};
         call.count = -1;
         return call;
     }},
    {"NullDestinationList", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         tagCALL call{Source(dir), {}, kInvalidArgumentText};
         call.count = 2;
         call.bNullList = true;
         return call;
     }},
    // Destinations that cannot be written: every failure there gives 64, with its own text.
    {"DestinationFolderReadOnly", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         const std::string strFolder = dir.Path("read-only");
         EXPECT_EQ(::mkdir(strFolder.c_str(), 0555), 0);
         const std::string strDestination = strFolder + "/out.vxb";
         return tagCALL{Source(dir),
                        {strDestination},
                        std::string(kAccessDenied) + " " + Quoted(strDestination) + ": " +
                            kPermissionText};
     },
     true},
    {"DestinationCreateDenied", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         return DestinationFault(dir, kAccessDenied, kOsCreateTemporary, EACCES, kPermissionText);
     }},
    {"DestinationStatusFails", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         return DestinationFault(dir, kHardIo, kOsPathStatus, EIO, kIoText);
     }},
    {"DiskFullWhileWriting", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         return DestinationFault(dir, kDiskFull, kOsWrite, ENOSPC, kNoSpaceText);
     }},
    {"DestinationCloseFails", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         // The first close is the source's.
         tagCALL call = DestinationFault(dir, kHardIo, kOsClose, EIO, kIoText);
         call.fault->nNth = 2;
         return call;
     }},
    {"ReplacingFailsToSync", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         tagCALL call = DestinationFault(dir, kHardIo, kOsSync, EIO, kIoText);
         WriteFileBytes(call.destinations[0], {'o', 'l', 'd'});
         return call;
     }},
    {"ReplacingFailsToRename", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         tagCALL call = DestinationFault(dir, kAccessDenied, kOsRename, EACCES, kPermissionText);
         WriteFileBytes(call.destinations[0], {'o', 'l', 'd'});
         return call;
     }},
};

std::vector<tagSITUATION> Situations() {
    std::vector<tagSITUATION> situations(std::begin(kSituations), std::end(kSituations));
    for (const tagFAILING_CALL_CASE& c : FailingCalls()) {
        const auto make = [pfnMake = c.pfnMake](const CTempDir& dir) {
            const tagFAILING_CALL call = pfnMake(dir);
            return tagCALL{call.strSource, call.destinations, call.strReport};
        };
        situations.push_back({c.lpszName, c.nResult, make, false, CanMake(c)});
    }
    return situations;
}

class SituationTest : public ::testing::TestWithParam<tagSITUATION> {};

constexpr mode_t kWriteOnly = 0200;
constexpr mode_t kReadWrite = 0600;

void GivesItsResultAndText(const tagSITUATION& s) {
    CTempDir dir;
    const tagCALL call = s.make(dir);
    // Every file there, the source and any existing destination, must stay as it is.
    const std::set<std::string> entries = FolderEntries(dir.Path());
    std::map<std::string, Bytes> files;
    for (const std::string& strName : entries) {
        if (std::filesystem::is_regular_file(dir.Path(strName.c_str()))) {
            files[strName] = ReadFileBytes(dir.Path(strName.c_str()));
        }
    }
    std::vector<const char*> pointers;
    for (const std::string& strDestination : call.destinations) {
        pointers.push_back(strDestination.c_str());
    }
    const int32_t nCount = call.count.value_or(static_cast<int32_t>(pointers.size()));
    if (call.unreadable) {
        ASSERT_EQ(::chmod(call.unreadable->c_str(), kWriteOnly), 0);
    }
    CReportCapture capture;
    int nResult = 0;
    {
        std::unique_ptr<COsFaultScope> pFault;
        if (call.fault) {
            pFault = std::make_unique<COsFaultScope>(call.fault->nKind, call.fault->nNth,
                                                     call.fault->lOsError);
        }
        nResult = ConvertPreset(call.source ? call.source->c_str() : nullptr,
                                call.bNullList ? nullptr : pointers.data(), nCount, 1);
    }
    if (call.unreadable) {
        ASSERT_EQ(::chmod(call.unreadable->c_str(), kReadWrite), 0);
    }
    EXPECT_EQ(nResult, s.nResult);
    EXPECT_EQ(capture.Reports(), std::vector<std::string>{call.strReport});
    EXPECT_EQ(FolderEntries(dir.Path()), entries) << "a file was made or removed";
    for (const auto& [strName, bytes] : files) {
        EXPECT_TRUE(SameBytes(bytes, ReadFileBytes(dir.Path(strName.c_str())))) << strName;
    }
}

TEST_P(SituationTest, GivesItsResultAndText) {
    const tagSITUATION& s = GetParam();
    if (!s.bRuns) {
        GTEST_SKIP() << "this system cannot make the situation";
    }
    IntactPreset(); // read here, where the source tree can be reached
    if (!s.bNeedsPermissions) {
        GivesItsResultAndText(s);
        return;
    }
    const std::string strNotRun = RunUnprivileged([&] { GivesItsResultAndText(s); });
    if (!strNotRun.empty()) {
        GTEST_SKIP() << strNotRun;
    }
}

INSTANTIATE_TEST_SUITE_P(Situations, SituationTest, ::testing::ValuesIn(Situations()),
                         [](const auto& info) { return std::string(info.param.lpszName); });
} // namespace
