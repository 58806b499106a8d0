#include "HelpFormatter.h"

#include "platform/ToolHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {
constexpr std::size_t kUsualWidth = 80;
// Narrower than this, wrapping helps no one: the lines are wrapped to this width instead.
constexpr std::size_t kNarrowestWidth = 40;
// The room a broken line keeps at least, or it goes on under the line's start instead.
constexpr std::size_t kNarrowestText = 20;
// The descriptions start in this column, or at this share of a narrower terminal's width.
constexpr std::size_t kTermColumn = 30;
constexpr std::size_t kTermShare = 3;
constexpr std::size_t kTermShares = 8;
// A gap of two spaces further in than this is inside a description, not after a term.
constexpr std::size_t kWidestTerm = 34;
const char* const kTermGap = "  ";

// Where the broken parts of a line start: under the text that follows its term, or its indent.
std::size_t HangingIndent(const std::string& strLine, std::size_t nWidth) {
    const std::size_t nIndent = strLine.find_first_not_of(' ');
    if (nIndent == std::string::npos) {
        return 0;
    }
    const std::size_t nGap = strLine.find(kTermGap, nIndent);
    if (nGap != std::string::npos && nGap <= kWidestTerm) {
        const std::size_t nText = strLine.find_first_not_of(' ', nGap);
        if (nText != std::string::npos && nText + kNarrowestText <= nWidth) {
            return nText;
        }
    }
    return nIndent + kNarrowestText <= nWidth ? nIndent : 0;
}

void WrapLine(const std::string& strLine, std::size_t nWidth, std::string& strOut) {
    const std::size_t nHang = HangingIndent(strLine, nWidth);
    std::size_t nStart = 0;   // of the part still to place
    std::size_t nColumn0 = 0; // the column the part starts at
    while (strLine.size() - nStart + nColumn0 > nWidth) {
        // The last space that ends a part within the width, past the part's own indent.
        const std::size_t nLimit = nStart + (nWidth - nColumn0);
        std::size_t nBreak = strLine.rfind(' ', nLimit);
        const std::size_t nFirstText = strLine.find_first_not_of(' ', nStart);
        if (nBreak == std::string::npos || nBreak <= nFirstText) {
            nBreak = strLine.find(' ', nLimit); // a word longer than the width stands alone
            if (nBreak == std::string::npos) {
                break;
            }
        }
        std::size_t nEnd = nBreak;
        while (nEnd > nStart && strLine[nEnd - 1] == ' ') {
            --nEnd;
        }
        strOut.append(strLine, nStart, nEnd - nStart);
        strOut += '\n';
        strOut.append(nHang, ' ');
        nStart = strLine.find_first_not_of(' ', nBreak);
        nColumn0 = nHang;
        if (nStart == std::string::npos) {
            return;
        }
    }
    strOut.append(strLine, nStart, std::string::npos);
}
} // namespace

CHelpFormatter::CHelpFormatter(std::size_t nWidth) : m_nWidth(nWidth) {
    // The column of the descriptions: the usual one, or less of a narrow terminal.
    column_width(std::min(kTermColumn, nWidth * kTermShare / kTermShares));
}

std::string CHelpFormatter::make_help(const CLI::App* pApp, std::string strName,
                                      CLI::AppFormatMode mode) const {
    return Wrap(CLI::Formatter::make_help(pApp, std::move(strName), mode), m_nWidth);
}

// The option's value and whether it is required; what it excludes goes to its description.
std::string CHelpFormatter::make_option_opts(const CLI::Option* pOption) const {
    std::string strOpts;
    if (pOption->get_type_size() != 0) {
        if (!pOption->get_type_name().empty()) {
            strOpts += " " + get_label(pOption->get_type_name());
        }
        if (pOption->get_expected_max() == CLI::detail::expected_max_vector_size) {
            strOpts += " ...";
        }
        if (pOption->get_required()) {
            strOpts += " " + get_label("REQUIRED");
        }
    }
    return strOpts;
}

std::string CHelpFormatter::make_option_desc(const CLI::Option* pOption) const {
    std::string strExcluded;
    for (const CLI::Option* pOther : pOption->get_excludes()) {
        strExcluded += (strExcluded.empty() ? "" : ", ") + pOther->get_name();
    }
    const std::string& strText = pOption->get_description();
    return strExcluded.empty() ? strText : strText + " (not with " + strExcluded + ")";
}

std::size_t CHelpFormatter::HelpWidth() {
    const char* lpszColumns = std::getenv("COLUMNS");
    std::size_t nWidth = 0;
    if (lpszColumns != nullptr) {
        char* pEnd = nullptr;
        const unsigned long nColumns = std::strtoul(lpszColumns, &pEnd, 10);
        if (*lpszColumns != '\0' && *pEnd == '\0') {
            nWidth = nColumns;
        }
    }
    if (nWidth == 0) {
        nWidth = TerminalWidth(stdout);
    }
    if (nWidth == 0) {
        nWidth = kUsualWidth;
    }
    return nWidth < kNarrowestWidth ? kNarrowestWidth : nWidth;
}

std::string CHelpFormatter::Wrap(const std::string& strText, std::size_t nWidth) {
    std::string strOut;
    std::istringstream lines(strText);
    std::string strLine;
    bool bFirst = true;
    while (std::getline(lines, strLine)) {
        if (!bFirst) {
            strOut += '\n';
        }
        bFirst = false;
        WrapLine(strLine, nWidth, strOut);
    }
    if (!strText.empty() && strText.back() == '\n') {
        strOut += '\n';
    }
    return strOut;
}
