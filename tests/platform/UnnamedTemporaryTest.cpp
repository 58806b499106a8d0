// A file written for replacement where there is nothing to replace has no name until Close
// links it to its path: the folder never shows a temporary name, and a file that comes to the
// path meanwhile is still replaced whole. Where the system cannot make or name such a file, a
// named temporary file takes its place.

#include "platform/File.h"
#include "platform/TestSeams.h"
#include "support/PresetBuilder.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

constexpr UINT kReplace = CFile::modeCreate | CFile::modeWrite | CFile::osReplaceAtomically;

std::vector<std::string> Listing(const CTempDir& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Whether the folder's file system makes files without a name.
bool HasUnnamedFiles(const CTempDir& dir) {
    const int fd = ::open(dir.Path().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

TEST(UnnamedTemporaryTest, ANewFileShowsNoNameUntilItIsWhole) {
    CTempDir dir;
    if (!HasUnnamedFiles(dir)) {
        GTEST_SKIP() << "the file system makes no files without a name";
    }
    const std::string strPath = dir.Path("new.syx");
    CFile file;
    ASSERT_TRUE(file.Open(strPath.c_str(), kReplace));
    const BYTE bytes[] = {0x01, 0x02, 0x03};
    file.Write(bytes, sizeof bytes);
    file.Flush();
    EXPECT_TRUE(Listing(dir).empty());
    file.Close();
    EXPECT_TRUE(SameBytes({0x01, 0x02, 0x03}, ReadFileBytes(strPath)));
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"new.syx"}));
}

TEST(UnnamedTemporaryTest, AFileThatComesToThePathMeanwhileIsReplacedWhole) {
    CTempDir dir;
    const std::string strPath = dir.Path("new.syx");
    CFile file;
    ASSERT_TRUE(file.Open(strPath.c_str(), kReplace));
    const BYTE bytes[] = {0x01, 0x02, 0x03};
    file.Write(bytes, sizeof bytes);
    file.Flush(); // handed to the system before the other file comes
    WriteFileBytes(strPath, {0xEE});
    file.Close();
    EXPECT_TRUE(SameBytes({0x01, 0x02, 0x03}, ReadFileBytes(strPath)));
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"new.syx"}));
}

// The answers that mean "no unnamed files here", from the making of the file or from its
// naming: an older kernel's, a file system's without them, and an in-memory file system's
// (a folder's flag to the first, too many links to the second).
struct tagUNSUPPORTED_CASE {
    const char* lpszName;
    OsCall nCall;
    LONG lOsError;
};

class UnsupportedUnnamedTest : public ::testing::TestWithParam<tagUNSUPPORTED_CASE> {
protected:
    void TearDown() override { ClearOsFault(); }
};

TEST_P(UnsupportedUnnamedTest, ANamedTemporaryFileTakesItsPlace) {
    const tagUNSUPPORTED_CASE& c = GetParam();
    CTempDir dir;
    if (c.nCall == kOsRename && !HasUnnamedFiles(dir)) {
        GTEST_SKIP() << "the file system makes no files without a name";
    }
    const std::string strPath = dir.Path("new.syx");
    SetOsFault(c.nCall, 1, c.lOsError);
    CFile file;
    ASSERT_TRUE(file.Open(strPath.c_str(), kReplace));
    const BYTE bytes[] = {0x01, 0x02, 0x03};
    file.Write(bytes, sizeof bytes);
    file.Close();
    EXPECT_TRUE(SameBytes({0x01, 0x02, 0x03}, ReadFileBytes(strPath)));
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"new.syx"}));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnsupportedUnnamedTest,
    ::testing::Values(tagUNSUPPORTED_CASE{"MakeNotSupported", kOsCreateTemporary, EOPNOTSUPP},
                      tagUNSUPPORTED_CASE{"MakeNoSuchCall", kOsCreateTemporary, ENOSYS},
                      tagUNSUPPORTED_CASE{"MakeInvalid", kOsCreateTemporary, EINVAL},
                      tagUNSUPPORTED_CASE{"MakeIsAFolder", kOsCreateTemporary, EISDIR},
                      tagUNSUPPORTED_CASE{"NameNotSupported", kOsRename, EOPNOTSUPP},
                      tagUNSUPPORTED_CASE{"NameTooManyLinks", kOsRename, EMLINK},
                      tagUNSUPPORTED_CASE{"NameIsAFolder", kOsRename, EISDIR}),
    [](const ::testing::TestParamInfo<tagUNSUPPORTED_CASE>& info) {
        return std::string(info.param.lpszName);
    });
} // namespace
