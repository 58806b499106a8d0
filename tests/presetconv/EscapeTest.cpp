// Text from outside the tool (file names, preset names, the failures that quote them) reaches
// the terminal with its control characters escaped, whatever the command.

#include "ToolExpect.h"
#include "ToolFixtures.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
// An escape sequence that would colour the terminal, a title change ended by BEL, a tab, a
// newline, DEL and the one-byte control sequence introducer (0x9B).
const char* const kRawName = "Pad\x1B[31m\x1B]0;t\x07\tx\ny\x7F\x9B";
const char* const kShownName = "Pad\\x1B[31m\\x1B]0;t\\x07\\x09x\\x0Ay\\x7F\\x9B";
const char* const kRawFile = "Bank\x1B[2J\n1";
const char* const kShownFile = "Bank\\x1B[2J\\x0A1";

// The control characters in a text other than the newlines that end its lines.
std::string ControlsIn(const std::string& strText) {
    std::string strFound;
    for (std::size_t i = 0; i < strText.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(strText[i]);
        const bool bC1 = c == 0xC2 && i + 1 < strText.size() &&
                         static_cast<unsigned char>(strText[i + 1]) >= 0x80 &&
                         static_cast<unsigned char>(strText[i + 1]) <= 0x9F;
        if ((c < 0x20 && c != '\n') || c == 0x7F || bC1) {
            strFound += "byte " + std::to_string(i) + " ";
        }
    }
    return strFound;
}

struct EscapeCase {
    const char* lpszName;
    // The arguments; "$F" the preset, "$D" its folder, "$M" a file that is not there.
    std::vector<std::string> args;
    bool bShowsName; // the preset's name is among what the command says
};

void PrintTo(const EscapeCase& testCase, std::ostream* os) {
    *os << testCase.lpszName;
}

class Escape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escape, ControlCharactersNeverReachTheTerminal) {
    CTempDir folder;
    const std::string strFolder = folder.Path(kRawFile);
    fs::create_directories(strFolder);
    const std::string strFile = strFolder + "/" + kRawFile + ".vxa";
    CPresetSpec spec = Preset56();
    spec.m_strName = kRawName;
    WritePreset(strFile, spec);
    std::vector<std::string> args;
    for (const std::string& strArg : GetParam().args) {
        args.push_back(strArg == "$F"   ? strFile
                       : strArg == "$D" ? strFolder
                       : strArg == "$M" ? strFolder + "/" + kRawFile + ".vxd"
                       : strArg == "$O" ? strFolder + "/" + kRawFile + ".vxb"
                                        : strArg);
    }
    const CToolResult result = RunTool(args);
    const std::string strSaid = result.m_strOut + result.m_strErr;
    EXPECT_EQ("", ControlsIn(strSaid)) << strSaid;
    const std::string strShownFile = folder.Path(kShownFile) + "/" + kShownFile;
    EXPECT_NE(std::string::npos, strSaid.find(strShownFile)) << strSaid;
    if (GetParam().bShowsName) {
        EXPECT_NE(std::string::npos, strSaid.find(kShownName)) << strSaid;
    }
}

const EscapeCase kEscapeCases[] = {
    {"Check", {"check", "$F", "$M"}, true},
    {"Info", {"info", "$F", "$M"}, true},
    {"Explain", {"explain", "--to", "vxb", "$F"}, false},
    {"ExplainOfAMissingFile", {"explain", "--to", "vxb", "$M"}, false},
    {"Convert", {"convert", "--to", "all", "--explain", "$D"}, false},
    {"ConvertOfAMissingFile", {"convert", "--to", "vxb", "$M"}, false},
    {"PlainForm", {"$F", "$O"}, false},
    {"PlainFormOfAMissingFile", {"$M", "$O"}, false},
    {"NoDestination", {"$F"}, false},
};

INSTANTIATE_TEST_SUITE_P(Tool, Escape, ::testing::ValuesIn(kEscapeCases),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) {
                             return std::string(info.param.lpszName);
                         });
// A backslash of a name is escaped too: a name holding the four characters \x1B and one holding
// the escape character are never shown alike, in a path or in a preset's name.
TEST(Escape, ABackslashIsNoEscapesStart) {
    CTempDir folder;
    const std::string strLiteral = folder.Path("lit\\x1Bname.vxa");
    const std::string strEscape = folder.Path("lit\x1Bname.vxa");
    CPresetSpec spec = Preset56();
    spec.m_strName = "a\\x1B\"b";
    WritePreset(strLiteral, spec);
    WritePreset(strEscape, Preset56());
    const CToolResult check = RunTool({"check", strLiteral, strEscape});
    EXPECT_EQ(Lines(folder.Path("lit\\\\x1Bname.vxa") +
                    ": OK (0x56 (.vxa) preset \"a\\\\x1B\"b\", " + "14 modules, 1 modifier)\n" +
                    folder.Path("lit\\x1Bname.vxa") +
                    ": OK (0x56 (.vxa) preset \"Fixture\", 14 modules, 1 modifier)\n"),
              Lines(check.m_strOut));
    const CToolResult info = RunTool({"info", strLiteral});
    EXPECT_TRUE(HasLine(info.m_strOut, "name:        \"a\\\\x1B\\\"b\"")) << info.m_strOut;
}
} // namespace
