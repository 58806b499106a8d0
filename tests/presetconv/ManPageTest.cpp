// The manual page says what --help says: every subcommand, every option and every exit status.

#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace {
// Compares the manual page's source with what the tool prints for --help, so that neither can gain
// an option or lose an exit status unnoticed. The page is read once and its escaped minus signs
// are undone, then the help of the bare tool and of each listed subcommand is searched for
// options, which must appear in the page in bold.
std::string ManPageText() {
    std::ifstream file(ManPagePath());
    std::ostringstream text;
    text << file.rdbuf();
    std::string strText = text.str();
    // The page writes a minus as "\-".
    for (std::size_t n; (n = strText.find("\\-")) != std::string::npos;) {
        strText.replace(n, 2, "-");
    }
    return strText;
}

TEST(ManPage, NamesEveryOptionAndExitStatusOfHelp) {
    const std::string strPage = ManPageText();
    // A page that cannot be opened reads as empty text, so the test stops here with its path.
    ASSERT_FALSE(strPage.empty()) << ManPagePath();
    EXPECT_NE(std::string::npos, strPage.find("\"presetconv " PRESETCONV_VERSION "\""))
        << "the page's version is the tool's";
    for (const char* lpszCommand :
         {"", "convert", "info", "check", "explain", "ports", "send", "receive"}) {
        std::vector<std::string> args;
        if (*lpszCommand != '\0') {
            args.push_back(lpszCommand);
            EXPECT_NE(std::string::npos, strPage.find(std::string(".SS ") + lpszCommand))
                << lpszCommand;
        }
        args.push_back("--help");
        const CToolResult help = RunTool(args);
        ASSERT_EQ(0, help.m_nStatus);
        // The character before the hyphen keeps words such as "read-only" from matching; group 2
        // is the option without it.
        const std::regex option("(^|[ ,])(-[a-z]|--[a-z-]+)");
        int nOptions = 0;
        for (std::sregex_iterator it(help.m_strOut.begin(), help.m_strOut.end(), option), end;
             it != end; ++it) {
            const std::string strOption = (*it)[2];
            EXPECT_NE(std::string::npos, strPage.find("\\fB" + strOption + "\\fR"))
                << lpszCommand << " " << strOption << " is not in the manual page";
            ++nOptions;
        }
        // Without this, help that lists no options would pass unchecked.
        EXPECT_GT(nOptions, 0) << lpszCommand;
    }
    const CToolResult help = RunTool({"--help"});
    for (const char* lpszStatus : {"0", "1", "2"}) {
        EXPECT_NE(std::string::npos, help.m_strOut.find(std::string("  ") + lpszStatus + "  "));
        // The newline keeps ".B 1" from matching ".B 10".
        EXPECT_NE(std::string::npos, strPage.find(std::string(".B ") + lpszStatus + "\n"))
            << "exit status " << lpszStatus;
    }
}
} // namespace
