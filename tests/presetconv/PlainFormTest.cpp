// presetconv SOURCE DEST...: the converter's job, with a line for each destination.

#include "ToolExpect.h"
#include "ToolFixtures.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr int kSuccess = 0;
constexpr int kFailure = 1;

TEST(PlainForm, TellsWhatBecameOfEachDestinationAndWritesWhatTheLibraryWrites) {
    CTempDir folder;
    const std::string strSource = folder.Path("song.vxa");
    WritePreset(strSource, Preset56());
    fs::create_symlink(strSource, folder.Path("link.vxb"));
    const std::string strLink = folder.Path("link.vxb");
    const std::string strB = folder.Path("a.vxb");
    const std::string strC = folder.Path("b.VXC");
    const std::string strD = folder.Path("e.vxd");
    const std::string strText = folder.Path("c.txt");
    const std::string strBak = folder.Path("d.vxa.bak");

    const CToolResult result =
        RunTool({strSource, strB, strC, strText, strBak, strSource, strLink, strD});
    ASSERT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    EXPECT_TRUE(HasLinesInOrder(
        result.m_strOut,
        {strB + ": written, for 0x57 (.vxb)", strC + ": written, for 0x5A (.vxc)",
         strText + ": skipped: its ending \".txt\" names no product (.vxa, .vxb, .vxc, .vxd)",
         strBak + ": skipped: its ending \".bak\" names no product (.vxa, .vxb, .vxc, .vxd)",
         strSource + ": skipped: it is the source preset itself",
         strLink + ": skipped: it is the source preset itself",
         strD + ": written, for 0x58 (.vxd)"}));
    EXPECT_TRUE(result.m_strErr.empty()) << result.m_strErr;
    EXPECT_TRUE(SameBytes(LibraryCopy(strSource, ".vxb"), ReadFileBytes(strB)));
    EXPECT_TRUE(SameBytes(LibraryCopy(strSource, ".vxc"), ReadFileBytes(strC)));
    EXPECT_TRUE(SameBytes(LibraryCopy(strSource, ".vxd"), ReadFileBytes(strD)));
    EXPECT_TRUE(SameBytes(EncodePreset(Preset56()), ReadFileBytes(strSource)));
    EXPECT_FALSE(fs::exists(strText));
    EXPECT_FALSE(fs::exists(strBak));

    const CToolResult again = RunTool({strSource, strB});
    EXPECT_EQ(strB + ": replaced, for 0x57 (.vxb)\n", again.m_strOut);
}

// The source's failure is the source's: said once, and nothing written.
TEST(PlainForm, SourceThatCannotBeReadIsBlamedAlone) {
    CTempDir folder;
    const std::string strMissing = folder.Path("missing.vxa");
    const CToolResult result =
        RunTool({strMissing, folder.Path("out.vxb"), folder.Path("out2.vxc")});
    EXPECT_EQ(kFailure, result.m_nStatus);
    EXPECT_EQ("presetconv: " + strMissing + ": cannot be opened: Could not find \"" + strMissing +
                  "\": No such file or directory\n",
              result.m_strErr);
    EXPECT_EQ("nothing was written\n", result.m_strOut);
    EXPECT_FALSE(fs::exists(folder.Path("out.vxb")));
}

struct RefusalCase {
    const char* lpszName;
    CPresetSpec (*pfnPreset)();
    const char* lpszDestination;
    const char* lpszSays;
};

void PrintTo(const RefusalCase& testCase, std::ostream* os) {
    *os << testCase.lpszName;
}

class PlainFormRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PlainFormRefusal, NamesTheRefusingElement) {
    CTempDir folder;
    const std::string strSource = folder.Path("source.syx");
    WritePreset(strSource, GetParam().pfnPreset());
    const std::string strDestination = folder.Path(GetParam().lpszDestination);
    const CToolResult result = RunTool({strSource, strDestination});
    EXPECT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    EXPECT_TRUE(
        HasLinesInOrder(result.m_strOut, {strDestination + ": skipped: " + GetParam().lpszSays,
                                          "nothing was written"}));
    EXPECT_FALSE(fs::exists(strDestination));
}

const RefusalCase kRefusalCases[] = {
    {"Module", Preset57Merging, "out.vxa",
     "module 12 (type 'n' 0x6E, effect 2100) cannot be converted to 0x56 (.vxa)"},
    {"ModuleOfSplit", Preset5ASplitting, "out.vxd",
     "module 4 (type 'S' 0x53, effect 2101) cannot be converted to 0x58 (.vxd)"},
    {"ModifierLink", Preset5ARefusing, "out.vxb",
     "modifier 0 (kind 2) cannot be converted to 0x57 (.vxb): its link 0 to 4:1 cannot follow"},
};

INSTANTIATE_TEST_SUITE_P(Tool, PlainFormRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.lpszName);
                         });

TEST(PlainForm, FailureNamesTheDestinationAndStopsTheRest) {
    CTempDir folder;
    const std::string strSource = folder.Path("song.vxa");
    WritePreset(strSource, Preset56());
    const std::string strFirst = folder.Path("first.vxb");
    const std::string strMissing = folder.Path("no/such/folder/second.vxc");
    const std::string strLast = folder.Path("last.vxd");
    const CToolResult result = RunTool({strSource, strFirst, strMissing, strLast});
    EXPECT_EQ(kFailure, result.m_nStatus);
    EXPECT_TRUE(HasLine(result.m_strOut, strFirst + ": written, for 0x57 (.vxb)"));
    EXPECT_TRUE(
        HasLine(result.m_strOut, strLast + ": not processed: an earlier destination failed"));
    EXPECT_NE(std::string::npos,
              result.m_strErr.find("presetconv: " + strMissing +
                                   ": the converted copy for 0x5A (.vxc) cannot be written: "))
        << result.m_strErr;
    EXPECT_TRUE(fs::exists(strFirst));
    EXPECT_FALSE(fs::exists(strLast));
}

TEST(PlainForm, ConversionFailureNamesSourceAndDestination) {
    CTempDir folder;
    CPresetSpec spec = Preset57();
    spec.m_modules.resize(5); // too few for the modules that 0x56 removes
    spec.m_modifiers.clear();
    const std::string strSource = folder.Path("short.vxb");
    WritePreset(strSource, spec);
    const std::string strDestination = folder.Path("short.vxa");
    const CToolResult result = RunTool({strSource, strDestination});
    EXPECT_EQ(kFailure, result.m_nStatus);
    EXPECT_NE(std::string::npos,
              result.m_strErr.find("presetconv: " + strDestination + ": converting " + strSource +
                                   " to 0x56 (.vxa) failed: "))
        << result.m_strErr;
    EXPECT_FALSE(fs::exists(strDestination));
}

TEST(PlainForm, InvalidSourceNamedWithTheSystemsText) {
    CTempDir folder;
    const std::string strSource = folder.Path("bad.vxa");
    Bytes bytes = EncodePreset(Preset56());
    bytes.resize(bytes.size() - 1); // the last message loses its end byte
    WriteFileBytes(strSource, bytes);
    const std::string strDestination = folder.Path("out.vxb");
    const CToolResult result = RunTool({strSource, strDestination});
    EXPECT_EQ(kFailure, result.m_nStatus);
    EXPECT_NE(std::string::npos,
              result.m_strErr.find("presetconv: " + strSource + ": is not a valid preset file: " +
                                   "A SysEx message was not formatted correctly"))
        << result.m_strErr;
    EXPECT_EQ("nothing was written\n", result.m_strOut);
    EXPECT_FALSE(fs::exists(strDestination));
}
} // namespace
