#pragma once
// The layout of the tool's help: options with what they exclude in their own text, and every
// line wrapped to the width of the terminal it is read on.

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>

class CHelpFormatter : public CLI::Formatter {
public:
    explicit CHelpFormatter(std::size_t nWidth);

    std::string make_help(const CLI::App* pApp, std::string strName,
                          CLI::AppFormatMode mode) const override;
    std::string make_option_opts(const CLI::Option* pOption) const override;
    std::string make_option_desc(const CLI::Option* pOption) const override;

    // The width help is wrapped to: COLUMNS when it is set to a number, as a shell sets it for
    // the programs it runs; otherwise the terminal's, where standard output is one; otherwise
    // the usual 80 columns.
    static std::size_t HelpWidth();

    // Each line of strText no longer than nWidth where spaces allow, broken lines going on under
    // the line's text: after its indent, or after the first gap of two spaces that sets off a
    // term (an option's name, an exit status) from its description.
    static std::string Wrap(const std::string& strText, std::size_t nWidth);

private:
    std::size_t m_nWidth;
};
