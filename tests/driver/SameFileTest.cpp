// A destination that is the source file itself, however its path is spelled, is skipped before
// the preset is asked whether it converts: no bit, nothing written, the source as it was.

#include "NativePresetConversionServer.h"
#include "support/DriverFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
struct SpellingCase {
    const char* lpszName;
    // Makes the spelling of the source's path inside the folder, where the source is
    // sub/source.vxa; a link, if any, is made here too.
    std::string (*pfnSpell)(const CTempDir& dir);
};

void PrintTo(const SpellingCase& c, std::ostream* os) {
    *os << c.lpszName;
}

const SpellingCase kSpellings[] = {
    {"SamePath", [](const CTempDir& dir) { return dir.Path("sub/source.vxa"); }},
    {"DotSegment", [](const CTempDir& dir) { return dir.Path("sub/./source.vxa"); }},
    {"DotDotSegment", [](const CTempDir& dir) { return dir.Path("sub/../sub/source.vxa"); }},
    {"DoubleSlash", [](const CTempDir& dir) { return dir.Path("sub//source.vxa"); }},
    // Links whose own extension names another product.
    {"SymbolicLink",
     [](const CTempDir& dir) {
         const std::string strLink = dir.Path("alias.vxb");
         EXPECT_EQ(::symlink("sub/source.vxa", strLink.c_str()), 0);
         return strLink;
     }},
    {"LinkToALink",
     [](const CTempDir& dir) {
         EXPECT_EQ(::symlink("sub/source.vxa", dir.Path("first").c_str()), 0);
         const std::string strLink = dir.Path("second.vxd");
         EXPECT_EQ(::symlink("first", strLink.c_str()), 0);
         return strLink;
     }},
    {"HardLink",
     [](const CTempDir& dir) {
         const std::string strLink = dir.Path("twin.vxc");
         EXPECT_EQ(::link(dir.Path("sub/source.vxa").c_str(), strLink.c_str()), 0);
         return strLink;
     }},
};

class SameFileTest : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(SameFileTest, IsSkippedAndTheRestIsWritten) {
    CTempDir dir;
    ASSERT_EQ(::mkdir(dir.Path("sub").c_str(), 0755), 0);
    const std::string strSource = dir.Path("sub/source.vxa");
    const Bytes source = ReadFileBytes(ExamplePath("studio-hall.vxa"));
    WriteFileBytes(strSource, source);
    const std::string strSpelling = GetParam().pfnSpell(dir);
    const std::set<std::string> before = FolderEntries(dir.Path());

    CReportCapture capture;
    EXPECT_EQ(Convert(strSource, {strSpelling}, 1), 0);
    EXPECT_EQ(Convert(strSource, {strSpelling, dir.Path("other.vxb")}, 1), PRESETCONV_WROTE_0x57);

    EXPECT_TRUE(capture.Reports().empty());
    EXPECT_TRUE(SameBytes(source, ReadFileBytes(strSource)));
    std::set<std::string> expected = before;
    expected.insert("other.vxb");
    EXPECT_EQ(FolderEntries(dir.Path()), expected);
    EXPECT_EQ(FolderEntries(dir.Path("sub")), std::set<std::string>{"source.vxa"});
}

INSTANTIATE_TEST_SUITE_P(Spellings, SameFileTest, ::testing::ValuesIn(kSpellings),
                         [](const auto& info) { return std::string(info.param.lpszName); });

// A copy of the source is another file: it is written like any destination.
TEST(SameFileCopyTest, AnEqualCopyIsNotTheSource) {
    CTempDir dir;
    const Bytes source = ReadFileBytes(ExamplePath("studio-hall.vxa"));
    WriteFileBytes(dir.Path("source.vxa"), source);
    WriteFileBytes(dir.Path("copy.vxb"), source);
    EXPECT_EQ(Convert(dir.Path("source.vxa"), {dir.Path("copy.vxb")}), PRESETCONV_WROTE_0x57);
    EXPECT_EQ(DecodeFile(ReadFileBytes(dir.Path("copy.vxb")))[kHeaderMsg].m_nProductId, 0x57);
}
} // namespace
