// The command line: help, version, and the exit status of every kind of mistake.

#include "ToolFixtures.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

namespace {
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

struct UsageCase {
    const char* lpszName;
    std::vector<std::string> args; // "$P" stands for a valid 0x56 preset, "$D" for a folder
    int nStatus;
    const char* lpszSays; // in standard output or standard error
};

void PrintTo(const UsageCase& testCase, std::ostream* os) {
    *os << testCase.lpszName;
}

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageTest, ExitStatusAndMessage) {
    CTempDir folder;
    const std::string strPreset = folder.Path("song.vxa");
    WritePreset(strPreset, Preset56());
    std::vector<std::string> args;
    for (const std::string& strArg : GetParam().args) {
        args.push_back(strArg == "$P" ? strPreset : strArg == "$D" ? folder.Path() : strArg);
    }
    const CToolResult result = RunTool(args);
    EXPECT_EQ(GetParam().nStatus, result.m_nStatus) << result.m_strOut << result.m_strErr;
    EXPECT_NE(std::string::npos, (result.m_strOut + result.m_strErr).find(GetParam().lpszSays))
        << result.m_strOut << result.m_strErr;
}

const UsageCase kUsageCases[] = {
    {"Help", {"--help"}, kSuccess, "Exit status:\n  0  success"},
    {"HelpListsSubcommands", {"--help"}, kSuccess, "explain"},
    {"SubcommandHelp", {"convert", "--help"}, kSuccess, "--dry-run"},
    {"SubcommandHelpListsExitStatus", {"info", "--help"}, kSuccess, "2  the command line is wrong"},
    {"Version", {"--version"}, kSuccess, "presetconv " PRESETCONV_VERSION},
    {"NothingGiven", {}, kUsage, "no SOURCE preset given"},
    {"NoDestination", {"$P"}, kUsage, "no DEST given"},
    {"UnknownOption", {"--frobnicate"}, kUsage, "--frobnicate"},
    {"ConvertWithoutTargets", {"convert", "$P"}, kUsage, "--to"},
    {"ConvertWithoutFiles", {"convert", "--to", "all"}, kUsage, "FILE_OR_FOLDER"},
    {"UnknownTarget", {"convert", "--to", "vxb,vxz", "$P"}, kUsage, "\"vxz\" names no product"},
    {"NoJobs", {"convert", "--to", "all", "-j", "0", "$P"}, kUsage, "--jobs"},
    {"InfoWithoutFiles", {"info"}, kUsage, "FILE"},
    {"ExplainWithoutTarget", {"explain", "$P"}, kUsage, "--to"},
    {"SourceBeforeSubcommand", {"$P", "check", "$P"}, kUsage, "a subcommand takes no SOURCE"},
    {"MissingSource", {"missing.vxa", "out.vxb"}, kFailure, "missing.vxa: cannot be opened"},
    {"CheckOfFolder", {"check", "$D"}, kFailure, "INVALID"},
    {"Converted", {"convert", "--to", "vxb", "-o", "$D", "$P"}, kSuccess, "written, for 0x57"},
};

INSTANTIATE_TEST_SUITE_P(Tool, UsageTest, ::testing::ValuesIn(kUsageCases),
                         [](const ::testing::TestParamInfo<UsageCase>& info) {
                             return std::string(info.param.lpszName);
                         });
} // namespace
