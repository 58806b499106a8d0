// A file written for replacement where there is nothing to replace has no name until Close
// links it to its path: the folder never shows a temporary name, and a file that comes to the
// path meanwhile is still replaced whole.

#include "platform/File.h"
#include "support/PresetBuilder.h"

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
} // namespace
