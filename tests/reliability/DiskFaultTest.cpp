// A failing disk loses nothing: every system call that converting an example to three
// destinations makes (one of them replacing an existing file) fails in turn, with each of four
// errors. Every time, the source is unchanged, no temporary file is left behind and no
// descriptor stays open; and either the failing call is one of the few that the disk file does
// without, and everything is written, or the result and the one report name who failed, every
// destination before the failing one is written whole and the failing one and those after it
// are as they were.

#include "NativePresetConversionServer.h"
#include "reliability/BadFiles.h"
#include "reliability/ConversionScene.h"
#include "reliability/OsFaultScope.h"
#include "support/DriverFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>

namespace {
const std::vector<CConversionScene::tagDESTINATION> kDestinations = {
    {"first.vxb", false}, {"second.vxc", true}, {"third.vxd", false}};
constexpr int kAllWritten = PRESETCONV_WROTE_0x57 | PRESETCONV_WROTE_0x5A | PRESETCONV_WROTE_0x58;
// No space, an I/O error, access denied; and two answers of a file system that does not offer
// what is asked (an in-memory one answers a link with too many links), which the disk file meets
// by doing without.
const LONG kErrors[] = {ENOSPC, EIO, EACCES, EOPNOTSUPP, EMLINK};

// The failures that the disk file survives, by the number of the call of its kind. A new
// destination (the first and the third) is made as a file without a name and linked into place;
// where the file system offers no such files, or cannot link one, a named temporary file and a
// rename do instead. Every other failure must come back as an error.
struct tagFALL_BACK {
    OsCall nKind;
    ULONGLONG nNth;
    LONG lOsError;
};
const tagFALL_BACK kFallBacks[] = {
    {kOsCreateTemporary, 1, EOPNOTSUPP}, {kOsCreateTemporary, 1, EMLINK},
    {kOsRename, 1, EOPNOTSUPP},          {kOsRename, 1, EMLINK},
    {kOsCreateTemporary, 3, EOPNOTSUPP}, {kOsCreateTemporary, 3, EMLINK},
    {kOsRename, 3, EOPNOTSUPP},          {kOsRename, 3, EMLINK},
};

bool IsFallBack(int nKind, ULONGLONG nNth, LONG lOsError) {
    for (const tagFALL_BACK& f : kFallBacks) {
        if (f.nKind == nKind && f.nNth == nNth && f.lOsError == lOsError) {
            return true;
        }
    }
    return false;
}

const char* KindName(int nKind) {
    static const char* const kNames[kOsCallKinds] = {
        "open", "create temporary", "path status", "read",   "write",
        "sync", "set mode",         "close",       "rename", "remove"};
    return kNames[nKind];
}

std::array<ULONGLONG, kOsCallKinds> CallCounts() {
    std::array<ULONGLONG, kOsCallKinds> counts{};
    for (int k = 0; k < kOsCallKinds; ++k) {
        counts[k] = GetOsCallCount(static_cast<OsCall>(k));
    }
    return counts;
}

bool EndsWith(const std::string& strText, const std::string& strEnd) {
    return strText.size() >= strEnd.size() &&
           strText.compare(strText.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
}

// The report of a failure of the file at the path with that error.
::testing::AssertionResult NamesFailure(const std::vector<std::string>& reports,
                                        const std::string& strPath, LONG lOsError) {
    const std::string strEnd = "\"" + strPath + "\": " + std::strerror(lOsError);
    if (reports.size() == 1 && EndsWith(reports[0], strEnd)) {
        return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure()
                   << "expected one report ending in " << strEnd << ", got";
    for (const std::string& strReport : reports) {
        failure << " [" << strReport << "]";
    }
    return failure;
}
} // namespace

TEST(DiskFaultTest, EveryFailingSystemCallLosesNothing) {
    const Bytes source = ReadFileBytes(ExamplePath("studio-hall.vxa"));
    std::array<ULONGLONG, kOsCallKinds> calls{};
    CConversionScene::Outputs clean;
    {
        const CConversionScene scene(source, kDestinations);
        const auto before = CallCounts();
        ASSERT_EQ(scene.Run(0), kAllWritten);
        const auto after = CallCounts();
        for (int k = 0; k < kOsCallKinds; ++k) {
            calls[k] = after[k] - before[k];
        }
        for (std::size_t i = 0; i < kDestinations.size(); ++i) {
            clean[kDestinations[i].lpszName] = ReadFileBytes(scene.DestinationPath(i));
        }
    }
    // Each kind the writing of a replacement needs is there to fail.
    for (OsCall nKind : {kOsOpen, kOsCreateTemporary, kOsPathStatus, kOsRead, kOsWrite, kOsSync,
                         kOsSetMode, kOsClose, kOsRename}) {
        EXPECT_GT(calls[nKind], 0u) << KindName(nKind);
    }

    int nPoints = 0;
    std::size_t nFallBacks = 0;
    std::map<int, int> results;
    for (int k = 0; k < kOsCallKinds; ++k) {
        for (ULONGLONG nNth = 1; nNth <= calls[k]; ++nNth) {
            for (LONG lOsError : kErrors) {
                SCOPED_TRACE(std::string(KindName(k)) + " " + std::to_string(nNth) +
                             " fails: " + std::strerror(lOsError));
                const CConversionScene scene(source, kDestinations);
                const std::size_t nDescriptors = OpenDescriptorCount();
                CReportCapture capture;
                int nResult = 0;
                {
                    const COsFaultScope fault(static_cast<OsCall>(k), nNth, lOsError);
                    nResult = scene.Run(1);
                }
                std::size_t nWritten = 0;
                EXPECT_TRUE(scene.LeftIntact(clean, nWritten));
                EXPECT_EQ(OpenDescriptorCount(), nDescriptors);
                ++results[nResult];
                ++nPoints;
                if (IsFallBack(k, nNth, lOsError)) {
                    EXPECT_EQ(nResult, kAllWritten);
                    EXPECT_EQ(nWritten, kDestinations.size());
                    EXPECT_TRUE(capture.Reports().empty());
                    ++nFallBacks;
                    continue;
                }
                switch (nResult) {
                case PRESETCONV_PRESET_ERROR: // the source could not be opened
                    EXPECT_EQ(nWritten, 0u);
                    EXPECT_EQ(capture.Reports(), std::vector<std::string>{kWrongCountText});
                    break;
                case PRESETCONV_FILE_ERROR: // the source could not be read or closed
                    EXPECT_EQ(nWritten, 0u);
                    EXPECT_TRUE(NamesFailure(capture.Reports(), scene.SourcePath(), lOsError));
                    break;
                case PRESETCONV_OTHER_ERROR: // a destination failed: those before it stay
                    ASSERT_LT(nWritten, kDestinations.size());
                    EXPECT_TRUE(
                        NamesFailure(capture.Reports(), scene.DestinationPath(nWritten), lOsError));
                    break;
                default:
                    ADD_FAILURE() << "the failure was not reported: result " << nResult;
                    break;
                }
            }
        }
    }
    EXPECT_EQ(nFallBacks, std::size(kFallBacks)) << "a fall-back was not met";
    std::cout << "fault points walked: " << nPoints << " (";
    for (int k = 0; k < kOsCallKinds; ++k) {
        std::cout << (k > 0 ? ", " : "") << KindName(k) << " " << calls[k];
    }
    std::cout << " calls, " << std::size(kErrors) << " errors each); results:";
    for (const auto& [nResult, nCount] : results) {
        std::cout << " " << nResult << " x" << nCount;
    }
    std::cout << "\n";
}
