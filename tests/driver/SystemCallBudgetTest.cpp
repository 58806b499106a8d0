// What one conversion asks of the system, counted by the disk file's seam: the source opened
// and read once; each destination one status query (the same-file test, which the writer
// reuses), one temporary file, one write, one close and one rename; replacing a file adds the
// check that it may be written, the keeping of its bits and the flush to disk.

#include "NativePresetConversionServer.h"
#include "platform/TestSeams.h"
#include "support/DriverFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct BudgetCase {
    const char* lpszName;
    bool bReplacing; // the second destination exists already
    bool bLinked;    // the second destination is a link to a file in a folder beside
    // Calls by kind: open, create temporary, path status, read, write, sync, set mode, close,
    // rename, remove.
    std::array<ULONGLONG, kOsCallKinds> expected;
};

void PrintTo(const BudgetCase& c, std::ostream* os) {
    *os << c.lpszName;
}

const BudgetCase kCases[] = {
    {"NewDestinations", false, false, {1, 3, 3, 1, 3, 0, 0, 4, 3, 0}},
    // The status query, then whether the file may be written.
    {"OneReplaced", true, false, {1, 3, 4, 1, 3, 1, 1, 4, 3, 0}},
    // The link's status, the path it points at and that file's status; the file it points at
    // is replaced.
    {"OneReplacedThroughALink", true, true, {1, 3, 6, 1, 3, 1, 1, 4, 3, 0}},
};

class SystemCallBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(SystemCallBudgetTest, OneConversionMakesTheCallsItNeedsAndNoMore) {
    const BudgetCase& c = GetParam();
    CTempDir dir;
    const std::string strSource = dir.Path("source.vxa");
    WriteFileBytes(strSource, ReadFileBytes(ExamplePath("studio-hall.vxa")));
    const std::string strSecond = dir.Path("second.vxc");
    if (c.bLinked) {
        ASSERT_EQ(::mkdir(dir.Path("real").c_str(), 0777), 0);
        WriteFileBytes(dir.Path("real/target.vxc"), Bytes{0x00});
        ASSERT_EQ(::symlink("real/target.vxc", strSecond.c_str()), 0);
    } else if (c.bReplacing) {
        WriteFileBytes(strSecond, Bytes{0x00});
    }
    const std::vector<std::string> destinations = {dir.Path("first.vxb"), strSecond,
                                                   dir.Path("third.vxd")};
    std::array<ULONGLONG, kOsCallKinds> before{};
    for (int k = 0; k < kOsCallKinds; ++k) {
        before[k] = GetOsCallCount(static_cast<OsCall>(k));
    }

    EXPECT_EQ(Convert(strSource, destinations),
              PRESETCONV_WROTE_0x57 | PRESETCONV_WROTE_0x5A | PRESETCONV_WROTE_0x58);

    for (int k = 0; k < kOsCallKinds; ++k) {
        SCOPED_TRACE("call kind " + std::to_string(k));
        EXPECT_EQ(GetOsCallCount(static_cast<OsCall>(k)) - before[k], c.expected[k]);
    }
    // The converted copy replaced the one-byte file; a link still points at it.
    const std::string strWritten = c.bLinked ? dir.Path("real/target.vxc") : strSecond;
    EXPECT_GT(ReadFileBytes(strWritten).size(), 1u);
    if (c.bLinked) {
        struct stat st {};
        ASSERT_EQ(::lstat(strSecond.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
    }
}

INSTANTIATE_TEST_SUITE_P(Destinations, SystemCallBudgetTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.lpszName); });
} // namespace
