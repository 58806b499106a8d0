// The bash completion script: it loads, and completes subcommands, options, products, folders
// and preset files from the tool's own help.

#include "ToolFixtures.h"
#include "ToolRunner.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// The two lists are samples, not the full answer: what is in offered must appear, what is in
// notOffered must not, and an offer in neither list goes unchecked.
struct CompletionCase {
    const char* lpszName;
    std::vector<std::string> words; // after the tool's name; the last is the one completed
    std::vector<std::string> offered;
    std::vector<std::string> notOffered;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of
// CompletionCase; without it a failing case is printed as raw bytes.
void PrintTo(const CompletionCase& testCase, std::ostream* os) {
    *os << testCase.lpszName;
}

// The script sourced, then called as bash calls it for the words; what it offers, a line each.
const char* const kComplete = "source \"$0\" && complete -p presetconv >/dev/null || exit 1\n"
                              "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1))\n"
                              "_presetconv; printf '%s\\n' \"${COMPREPLY[@]}\"\n";

// Runs the script in a fresh bash with strFolder as the current folder, so relative names complete
// against it. With no completions printf still writes one newline, so the result then holds a
// single empty string rather than nothing.
std::vector<std::string> Offered(const std::string& strFolder,
                                 const std::vector<std::string>& words, int& nStatus) {
    // After -c and its script, bash takes the next argument as $0, here the completion file to
    // source, and the rest as "$@". The tool's path is therefore COMP_WORDS[0], and for
    // {"convert", "--f"} COMP_CWORD is 3 - 1 = 2, the index of "--f".
    std::vector<std::string> args = {"-c", kComplete, PRESETCONV_COMPLETION, ToolPath()};
    args.insert(args.end(), words.begin(), words.end());
    const CToolResult result = RunProgram("/bin/bash", args, strFolder);
    nStatus = result.m_nStatus;
    std::vector<std::string> offered;
    std::istringstream lines(result.m_strOut);
    for (std::string strLine; std::getline(lines, strLine);) {
        offered.push_back(strLine);
    }
    return offered;
}

class CompletionTest : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(CompletionTest, OffersWhatTheWordCanBe) {
    CTempDir folder;
    // One plain name, one with its ending in capitals and one that begins like an option.
    for (const char* lpszPreset : {"song.vxa", "Pad.VXC", "-lead.vxa"}) {
        WritePreset(folder.Path(lpszPreset), Preset56());
    }
    std::ofstream(folder.Path("notes.txt")) << "not a preset\n";
    std::filesystem::create_directory(folder.Path("bank"));
    int nStatus = -1;
    const std::vector<std::string> offered = Offered(folder.Path(), GetParam().words, nStatus);
    // Stops here on a failed script: its empty output would satisfy the notOffered checks below.
    ASSERT_EQ(0, nStatus);
    for (const std::string& strWord : GetParam().offered) {
        EXPECT_NE(offered.end(), std::find(offered.begin(), offered.end(), strWord))
            << strWord << " not offered";
    }
    for (const std::string& strWord : GetParam().notOffered) {
        EXPECT_EQ(offered.end(), std::find(offered.begin(), offered.end(), strWord))
            << strWord << " offered";
    }
}

// A completion replaces the whole word, so "vxa,0x5" must come back as "vxa,0x56", not as "0x56"
// alone. After "--" a word that starts with a dash is a file again, which is what -lead.vxa is
// there for.
const CompletionCase kCompletionCases[] = {
    {"FirstWord",
     {""},
     {"convert", "info", "check", "explain", "help", "song.vxa", "Pad.VXC", "bank"},
     {"notes.txt"}},
    {"Subcommand", {"co"}, {"convert"}, {"check"}},
    {"ToolsOptions", {"--"}, {"--help", "--version"}, {"--force"}},
    {"SubcommandsOptions", {"convert", "--f"}, {"--force", "--from"}, {"--to", "--json"}},
    {"OptionAfterOthers", {"convert", "-n", "--to", "vxb", "--q"}, {"--quiet"}, {"--force"}},
    {"OtherSubcommandsOptions", {"info", "--"}, {"--json", "--help"}, {"--force"}},
    {"Products", {"convert", "--to", "vx"}, {"vxa", "vxb", "vxc", "vxd"}, {"all", "song.vxa"}},
    {"ProductsListed", {"explain", "--to", "vxa,0x5"}, {"vxa,0x56", "vxa,0x5A"}, {"0x56"}},
    {"OutputFolder", {"convert", "-o", ""}, {"bank"}, {"song.vxa"}},
    {"PicturesPath", {"explain", "--svg", ""}, {"bank", "notes.txt"}, {"explain"}},
    {"ExplainsOptions", {"explain", "--"}, {"--json", "--svg", "--to"}, {"--force"}},
    {"PresetFiles", {"check", ""}, {"song.vxa", "Pad.VXC", "bank"}, {"notes.txt", "convert"}},
    {"FilesAfterTheOptions", {"check", "--", "-"}, {"-lead.vxa"}, {"--help"}},
    {"HelpsTopics", {"help", ""}, {"convert", "explain"}, {"song.vxa"}},
    {"MidiApis", {"send", "--api", ""}, {"alsa", "jack", "windows"}, {"song.vxa"}},
    {"NoFileForAPort", {"receive", "--port", ""}, {}, {"song.vxa", "bank"}},
    {"MidiCommands", {"re"}, {"receive"}, {"send"}},
};

INSTANTIATE_TEST_SUITE_P(Tool, CompletionTest, ::testing::ValuesIn(kCompletionCases),
                         [](const ::testing::TestParamInfo<CompletionCase>& info) {
                             // Becomes part of the test's name, so it must be unique in the table
                             // and made of letters and digits.
                             return std::string(info.param.lpszName);
                         });
} // namespace
