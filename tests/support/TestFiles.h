#pragma once
// Files and folders of the tests, and byte strings compared with a hex dump on mismatch. Nothing
// here needs the library, so that the programs that only load it (the Windows tests) share it
// too.
//
//   CTempDir dir;                                   // removed with its content at the end
//   WriteFileBytes(dir.Path("in.syx"), {0xF0, 0xF7});
//   EXPECT_TRUE(SameBytes(expected, ReadFileBytes(dir.Path("out.syx"))));

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A new folder of its own under the system's folder for temporary files, or under strBase,
// removed with everything in it (read-only files included) when the object goes.
class CTempDir {
public:
    explicit CTempDir(const std::string& strBase = std::string());
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    // The path of a file named lpszName in the folder.
    std::string Path(const char* lpszName) const;

private:
    std::string m_strPath;
};

void WriteFileBytes(const std::string& strPath, const Bytes& bytes);
Bytes ReadFileBytes(const std::string& strPath);
// The names in a folder; none where there is no folder.
std::set<std::string> FolderEntries(const std::string& strFolder);
// Whether the path names anything, a link to nothing included.
bool PathExists(const std::string& strPath);

// Offset-headed rows of 16 bytes.
std::string HexDump(const Bytes& bytes);
// Equal, or both dumps and the first differing offset.
::testing::AssertionResult SameBytes(const Bytes& expected, const Bytes& actual);
