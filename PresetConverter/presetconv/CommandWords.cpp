#include "CommandWords.h"

#include <algorithm>
#include <cctype>

namespace {
// A word is a slip for a name when it is this close to it, and no closer than half its length.
constexpr std::size_t kMaxTypoDistance = 2;
const char* const kEndOfOptions = "--";

// Edits (insertions, deletions, replacements, swaps of neighbours) from one word to the other.
std::size_t Distance(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t nCost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + nCost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// Every name the command's options go by, "-j" and "--jobs" alike.
std::vector<std::string> OptionNames(const CLI::App& command) {
    std::vector<std::string> names;
    for (const CLI::Option* pOption : command.get_options()) {
        for (const std::string& strName : pOption->get_snames()) {
            names.push_back("-" + strName);
        }
        for (const std::string& strName : pOption->get_lnames()) {
            names.push_back("--" + strName);
        }
    }
    return names;
}

// Whether a word reads as an option that the command has: a long name, with its value after
// "=" or not, or a short one, with its value or more flags after its letter (-j4, -nq).
bool IsOption(const CLI::App& command, const std::string& strWord) {
    const bool bLong = strWord.compare(0, 2, kEndOfOptions) == 0;
    const std::string strName = bLong ? strWord.substr(0, strWord.find('=')) : strWord.substr(0, 2);
    const std::vector<std::string> names = OptionNames(command);
    return std::find(names.begin(), names.end(), strName) != names.end();
}
} // namespace

std::string CCommandWords::CloseName(const std::string& strWord,
                                     const std::vector<std::string>& names) {
    for (const std::string& strName : names) {
        const std::size_t nDistance = Distance(strWord, strName);
        if (nDistance > 0 && nDistance <= std::min(kMaxTypoDistance, strWord.size() / 2)) {
            return strName;
        }
    }
    return std::string();
}

std::vector<std::string> CCommandWords::CommandNames(const CLI::App& app) {
    std::vector<std::string> names = {"help"};
    for (const CLI::App* pCommand : app.get_subcommands([](const CLI::App*) { return true; })) {
        names.push_back(pCommand->get_name());
    }
    return names;
}

std::string CCommandWords::UnknownOption(const CLI::App& app, const std::vector<std::string>& args,
                                         std::string& strCommand) {
    const CLI::App* pCommand = &app;
    strCommand.clear();
    for (const std::string& strWord : args) {
        if (strWord == kEndOfOptions) {
            break;
        }
        if (pCommand == &app && strCommand.empty()) {
            const std::vector<const CLI::App*> named = app.get_subcommands(
                [&](const CLI::App* pSubcommand) { return pSubcommand->check_name(strWord); });
            if (!named.empty()) {
                pCommand = named.front();
                strCommand = strWord;
                continue;
            }
        }
        // A lone "-" is a name, which the commands refuse in words of their own; "-1" is a
        // number, an option's value.
        if (strWord.size() < 2 || strWord[0] != '-' ||
            std::isdigit(static_cast<unsigned char>(strWord[1])) || IsOption(*pCommand, strWord)) {
            continue;
        }
        // A long option's value after "=" is no part of its name.
        const std::string strName = strWord.compare(0, 2, kEndOfOptions) == 0
                                        ? strWord.substr(0, strWord.find('='))
                                        : strWord;
        const std::string strClose = CCommandWords::CloseName(strName, OptionNames(*pCommand));
        if (!strClose.empty()) {
            return "unknown option '" + strWord + "'; did you mean '" + strClose + "'?";
        }
        const std::string strTool =
            strCommand.empty() ? "presetconv" : "presetconv " + strCommand + " [OPTIONS]";
        return "unknown option '" + strWord + "'; a file whose name begins with '-' goes after " +
               "'--', which ends the options: " + strTool + " -- " + strWord;
    }
    return std::string();
}
