// The command line: help, version, and the exit status of every kind of mistake.

#include "ToolFixtures.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

namespace {
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
// A wrong command line, as opposed to a failure while working on files; cases with this status get
// the stricter checks on both streams.
constexpr int kUsage = 2;

struct UsageCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* lpszName;
    std::vector<std::string> args; // "$P" stands for a valid 0x56 preset, "$D" for a folder
    int nStatus;
    const char* lpszSays; // in standard output or standard error
};

// Googletest finds this through the type's namespace and prints the name for a parameter, instead
// of its raw bytes.
void PrintTo(const UsageCase& testCase, std::ostream* os) {
    *os << testCase.lpszName;
}

class UsageTest : public ::testing::TestWithParam<UsageCase> {};

// Runs the tool once for a case, in a fresh folder that holds three copies of the same valid
// preset under different names. It then checks the status and the expected words, and for usage
// errors also the form of the message.
TEST_P(UsageTest, ExitStatusAndMessage) {
    CTempDir folder;
    const std::string strPreset = folder.Path("song.vxa");
    WritePreset(strPreset, Preset56());
    // Close to the command "info", yet an existing file: as a source it must be converted, not
    // answered with a suggestion.
    WritePreset(folder.Path("inof"), Preset56());
    // The file exists, so the case that refuses it turns on the leading dash alone, and the case
    // with "--" before it can succeed.
    WritePreset(folder.Path("-lead.vxa"), Preset56());
    std::vector<std::string> args;
    for (const std::string& strArg : GetParam().args) {
        // Only a whole argument is replaced; "$P" inside a longer one would reach the tool as it
        // stands, since no shell takes part.
        args.push_back(strArg == "$P" ? strPreset : strArg == "$D" ? folder.Path() : strArg);
    }
    // The folder is also the working directory, so bare names such as "inof" and "out.vxb" resolve
    // inside it.
    const CToolResult result = RunTool(args, folder.Path());
    EXPECT_EQ(GetParam().nStatus, result.m_nStatus) << result.m_strOut << result.m_strErr;
    // The two streams are searched as one text, so this check does not tell which of them carried
    // the words.
    EXPECT_NE(std::string::npos, (result.m_strOut + result.m_strErr).find(GetParam().lpszSays))
        << result.m_strOut << result.m_strErr;
    // With position 0, rfind can match only at the very start, so a result of 0 means the text
    // begins with the prefix.
    if (GetParam().nStatus == kUsage) {
        // The tool's name first, the way out last, nothing on standard output.
        EXPECT_EQ(0u, result.m_strErr.rfind("presetconv: ", 0)) << result.m_strErr;
        // The command's name is optional: both "Run 'presetconv --help'" and "Run 'presetconv
        // convert --help'" fit.
        EXPECT_TRUE(std::regex_search(result.m_strErr,
                                      std::regex("\nRun 'presetconv ([a-z]+ )?--help' for more "
                                                 "information\\.\n$")))
            << result.m_strErr;
        EXPECT_EQ("", result.m_strOut);
    }
}

// Each row becomes a test of its own. Where the expected words end in a newline, nothing may
// follow them on that line: for "foo" this rules out a suggestion, and for the version any suffix.
// PRESETCONV_VERSION must be a string literal, as it is joined to its neighbours at compile time.
const UsageCase kUsageCases[] = {
    {"Help", {"--help"}, kSuccess, "Exit status:\n  0  success"},
    {"HelpListsSubcommands", {"--help"}, kSuccess, "explain"},
    {"SubcommandHelp", {"convert", "--help"}, kSuccess, "--dry-run"},
    {"SubcommandHelpListsExitStatus", {"info", "--help"}, kSuccess, "2  the command line is wrong"},
    {"Version", {"--version"}, kSuccess, "presetconv " PRESETCONV_VERSION "\n"},
    {"VersionCopyrightAndLicence",
     {"--version"},
     kSuccess,
     "\nCopyright (c) the presetconv authors\nLicence: MIT."},
    {"VersionShortOption", {"-V"}, kSuccess, "presetconv " PRESETCONV_VERSION "\n"},
    {"VersionWord", {"version"}, kSuccess, "presetconv " PRESETCONV_VERSION "\n"},
    {"HelpWord", {"help"}, kSuccess, "Exit status:\n  0  success"},
    {"HelpWordOfACommand", {"help", "convert"}, kSuccess, "--dry-run"},
    {"HelpWordOfNoCommand", {"help", "foo"}, kUsage, "presetconv: unknown command 'foo'\n"},
    {"HelpWordOfAMistypedCommand",
     {"help", "chekc"},
     kUsage,
     "unknown command 'chekc'; did you mean 'check'?"},
    {"MistypedCommand",
     {"chek", "$P"},
     kUsage,
     "presetconv: unknown command 'chek'; did you "
     "mean 'check'?"},
    {"SwappedLetters", {"explian", "$P", "--to", "vxb"}, kUsage, "did you mean 'explain'?"},
    {"NothingGiven", {}, kUsage, "no SOURCE preset given"},
    {"NoDestination", {"$P"}, kUsage, "no DEST given"},
    {"NoDestinationForAFolder",
     {"$D"},
     kUsage,
     "; a folder is converted by: presetconv convert --to TARGETS /"},
    {"UnknownOption", {"--frobnicate"}, kUsage, "--frobnicate"},
    {"MistypedOption",
     {"convert", "--forse", "--to", "vxb", "$P"},
     kUsage,
     "unknown option '--forse'; did you mean '--force'?"},
    {"LongOptionWithOneDash", {"convert", "-force", "--to", "vxb", "$P"}, kUsage, "'--force'?"},
    {"MistypedOptionWithItsValue", {"convert", "--too=vxb", "$P"}, kUsage, "mean '--to'?"},
    {"FileNamedLikeAnOption",
     {"check", "-lead.vxa"},
     kUsage,
     "unknown option '-lead.vxa'; a file whose name begins with '-' goes after '--', which ends "
     "the options: presetconv check [OPTIONS] -- -lead.vxa"},
    {"DestinationNamedLikeAnOption", {"$P", "-out.vxb"}, kUsage, "presetconv -- -out.vxb"},
    {"FileNamedLikeAnOptionAfterTheOptions", {"check", "--", "-lead.vxa"}, kSuccess, "OK (0x56"},
    {"OptionsJoinedAndWithValues",
     {"convert", "--to=vxb", "-nq", "-j1", "$P"},
     kSuccess,
     "1 would be written"},
    {"ConvertWithoutTargets", {"convert", "$P"}, kUsage, "--to"},
    {"ConvertWithoutFiles", {"convert", "--to", "all"}, kUsage, "FILE_OR_FOLDER"},
    {"UnknownTarget", {"convert", "--to", "vxb,vxz", "$P"}, kUsage, "\"vxz\" names no product"},
    {"NoJobs", {"convert", "--to", "all", "-j", "0", "$P"}, kUsage, "--jobs must be 1 or more"},
    {"NegativeJobs",
     {"convert", "--to", "all", "-j", "-1", "$P"},
     kUsage,
     "--jobs must be 1 or more"},
    {"JobsNotANumber",
     {"convert", "--to", "all", "-j", "x", "$P"},
     kUsage,
     "--jobs must be 1 or more"},
    {"QuietWithExplain",
     {"convert", "-q", "--explain", "--to", "vxb", "$P"},
     kUsage,
     "--explain excludes --quiet"},
    {"StandardInputToInfo", {"info", "-"}, kUsage, "'-' (standard input) cannot be read"},
    {"StandardInputToCheck", {"check", "$P", "-"}, kUsage, "'-' (standard input) cannot be read"},
    {"StandardInputToExplain",
     {"explain", "-", "--to", "vxb"},
     kUsage,
     "'-' (standard input) cannot be read"},
    {"StandardInputAsSource", {"-", "out.vxb"}, kUsage, "'-' (standard input) cannot be read"},
    {"InfoWithoutFiles", {"info"}, kUsage, "FILE"},
    {"ExplainWithoutTarget", {"explain", "$P"}, kUsage, "--to"},
    {"SourceBeforeSubcommand", {"$P", "check", "$P"}, kUsage, "a subcommand takes no SOURCE"},
    {"MissingSource", {"missing.vxa", "out.vxb"}, kFailure, "missing.vxa: cannot be opened"},
    {"FileNamedLikeACommand", {"inof", "out.vxb"}, kSuccess, "out.vxb: written"},
    {"CheckOfFolder", {"check", "$D"}, kSuccess, "song.vxa: OK"},
    {"Converted", {"convert", "--to", "vxb", "-o", "$D", "$P"}, kSuccess, "written, for 0x57"},
};

// The names come out as Tool/UsageTest.ExitStatusAndMessage/Help and so on, which lets a filter
// pick a single row.
INSTANTIATE_TEST_SUITE_P(Tool, UsageTest, ::testing::ValuesIn(kUsageCases),
                         [](const ::testing::TestParamInfo<UsageCase>& info) {
                             return std::string(info.param.lpszName);
                         });

// A write to standard output that fails is a failure; a reader that went away is not worth a
// word.
TEST(StandardOutput, FailedWritesFailAndAClosedPipeEndsQuietly) {
    CTempDir folder;
    const std::string strPreset = folder.Path("song.vxa");
    WritePreset(strPreset, Preset56());
    // Help and three subcommands that report on standard output, so that a failed write is tried
    // in different output paths.
    const std::vector<std::string> commands[] = {{"--help"},
                                                 {"info", strPreset},
                                                 {"check", strPreset},
                                                 {"explain", strPreset, "--to", "vxb"}};
    for (const std::vector<std::string>& args : commands) {
        // On /dev/full opening succeeds and writing fails with ENOSPC, so the failure shows up
        // only when the tool writes or flushes its output.
        const CToolResult full = RunProgramTo(ToolPath(), args, std::string(), "/dev/full");
        EXPECT_EQ(kFailure, full.m_nStatus) << args[0];
        EXPECT_EQ("presetconv: standard output cannot be written: No space left on device\n",
                  full.m_strErr)
            << args[0];
    }
    // The reader is gone before the tool writes; with the signal ignored the write fails.
    const std::string strPipe = "trap '' PIPE; (sleep 0.2; '" + std::string(ToolPath()) +
                                "' info '" + strPreset + "'; echo \"status $?\" >&2) | true";
    // The shell's own status is that of "true", so the tool's is echoed to standard error. The
    // ignored SIGPIPE is inherited by the tool, whose write then fails with EPIPE; a tool ended by
    // the signal would show as 141. The pause gives "true" time to exit. Comparing the whole of
    // standard error also proves that the tool said nothing.
    const CToolResult piped = RunProgram("/bin/sh", {"-c", strPipe});
    EXPECT_EQ("status 1\n", piped.m_strErr);
}

// The longest line of a text that could have been broken, carriage returns aside: a word
// longer than the width stands alone.
std::size_t LongestLine(const std::string& strText) {
    std::size_t nLongest = 0;
    std::istringstream lines(strText);
    for (std::string strLine; std::getline(lines, strLine);) {
        // A terminal turns each newline into a carriage return and a newline; the extra character
        // must not count towards the width.
        if (!strLine.empty() && strLine.back() == '\r') {
            strLine.pop_back();
        }
        const std::size_t nText = strLine.find_first_not_of(' ');
        // Counts a line only if a space follows its first word: "  --explain say" counts with 15,
        // indent included, while "  --explain" alone does not. Lengths are in bytes, and a text
        // without such a line gives 0.
        if (nText != std::string::npos && strLine.find(' ', nText) != std::string::npos) {
            nLongest = std::max(nLongest, strLine.size());
        }
    }
    return nLongest;
}

// Help fits the width it is read at, COLUMNS's or the terminal's, and uses it; an option's
// exclusions are said in its own description.
TEST(Help, WrappedToTheWidthWithExclusionsInTheirOptionsText) {
    for (const std::size_t nWidth : {40u, 64u, 132u}) {
        // The empty name stands for the tool's own help, without a subcommand.
        for (const char* lpszCommand : {"", "convert", "info", "check", "explain"}) {
            // The env program takes the leading NAME=value as a setting for the tool alone, so the
            // test process keeps its own COLUMNS.
            std::vector<std::string> args = {"COLUMNS=" + std::to_string(nWidth), ToolPath()};
            if (*lpszCommand != '\0') {
                args.push_back(lpszCommand);
            }
            args.push_back("--help");
            const CToolResult help = RunProgram("/usr/bin/env", args);
            // ASSERT ends the test here, since the width of a failed run's output would mean
            // nothing.
            ASSERT_EQ(kSuccess, help.m_nStatus) << help.m_strErr;
            EXPECT_LE(LongestLine(help.m_strOut), nWidth) << lpszCommand << help.m_strOut;
            EXPECT_EQ(std::string::npos, help.m_strOut.find("Excludes")) << help.m_strOut;
        }
    }
    const CToolResult wide =
        RunProgram("/usr/bin/env", {"COLUMNS=132", ToolPath(), "convert", "--help"});
    // The upper limit alone would also pass for help wrapped at a fixed 40 columns; a line beyond
    // 100 shows that the extra width is used.
    EXPECT_GT(LongestLine(wide.m_strOut), 100u) << wide.m_strOut;
    // The newlines at both ends require the option and its whole description on one line, which is
    // why the wide help is searched; the gap between the columns may be of any size.
    EXPECT_TRUE(std::regex_search(
        wide.m_strOut,
        std::regex("\n  --explain +say what each conversion changes \\(not with --quiet\\)\n")))
        << wide.m_strOut;
    // [^\n]* leaves the middle of the description open but keeps the match within one line.
    EXPECT_TRUE(std::regex_search(
        wide.m_strOut,
        std::regex("\n  -q,--quiet +no progress bar[^\n]*\\(not with --explain\\)\n")))
        << wide.m_strOut;

    // Here the width comes from the terminal, as RunToolOnTerminal unsets COLUMNS when given a
    // column count. The longest line must be 41 to 50 long, which rules out both overflow and a
    // much narrower fixed width.
    const CToolResult terminal = RunToolOnTerminal({"convert", "--help"}, nullptr, 50);
    EXPECT_EQ(kSuccess, terminal.m_nStatus);
    EXPECT_LE(LongestLine(terminal.m_strOut), 50u) << terminal.m_strOut;
    EXPECT_GT(LongestLine(terminal.m_strOut), 40u) << terminal.m_strOut;
}

TEST(ProgressBar, NoneOnADumbTerminal) {
    CTempDir folder;
    WritePreset(folder.Path("song.vxa"), Preset56());
    // Both output streams go to the terminal, so a bar would be caught on either of them; the
    // conversion itself must still succeed.
    const CToolResult dumb = RunToolOnTerminal(
        {"convert", "--to", "vxb", "-o", folder.Path("out"), folder.Path("song.vxa")}, "dumb");
    EXPECT_EQ(kSuccess, dumb.m_nStatus);
    EXPECT_EQ(std::string::npos, dumb.m_strOut.find("files")) << dumb.m_strOut;
    // The escape character begins terminal control sequences, which a dumb terminal does not
    // interpret.
    EXPECT_EQ(std::string::npos, dumb.m_strOut.find('\033')) << dumb.m_strOut;
}
} // namespace
