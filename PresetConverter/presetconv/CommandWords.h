#pragma once
// The slips of a command line: a word a letter or two from a command's or an option's name, and
// a file whose name reads as an option.

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

class CCommandWords {
public:
    // The name among names that strWord is a slip for, a few edits away (insertions, deletions,
    // replacements, swaps of neighbours); empty when there is none.
    static std::string CloseName(const std::string& strWord, const std::vector<std::string>& names);
    // What a first word may be: the tool's subcommands, and "help".
    static std::vector<std::string> CommandNames(const CLI::App& app);
    // What is wrong with the first word, before any "--", that reads as an option and is none of
    // its command's (the tool's before a subcommand's name, the subcommand's after it), said with
    // the name meant or the way to name such a file; empty when there is no such word. strCommand
    // receives the subcommand's name, if any.
    static std::string UnknownOption(const CLI::App& app, const std::vector<std::string>& args,
                                     std::string& strCommand);
};
