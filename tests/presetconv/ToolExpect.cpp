/*
 * Checks printed text line by line, strips a run's record of what differs between like runs, and
 * converts through the library for comparison. Lines does the splitting for both the text checks
 * and the record, and HasLine is the one-line case of HasLinesInOrder. The functions share no
 * state; LibraryCopy alone has files written, in a temporary folder of its own.
 */
#include "ToolExpect.h"

#include "NativePresetConversionServer.h"

#include <sstream>

namespace {
// Strips leading spaces only, not tabs; a line of nothing but spaces becomes empty and so matches
// an expected empty line.
std::string Trimmed(const std::string& strLine) {
    const std::size_t nStart = strLine.find_first_not_of(' ');
    return nStart == std::string::npos ? std::string() : strLine.substr(nStart);
}
} // namespace

std::vector<std::string> Lines(const std::string& strText) {
    std::vector<std::string> lines;
    std::istringstream stream(strText);
    for (std::string strLine; std::getline(stream, strLine);) {
        lines.push_back(strLine);
    }
    return lines;
}

::testing::AssertionResult HasLine(const std::string& strText, const std::string& strLine) {
    return HasLinesInOrder(strText, {strLine});
}

::testing::AssertionResult HasLinesInOrder(const std::string& strText,
                                           const std::vector<std::string>& expected) {
    const std::vector<std::string> lines = Lines(strText);
    std::size_t nLine = 0;
    for (const std::string& strExpected : expected) {
        // The position never moves back and a match uses its line up: {"a", "a"} needs two such
        // lines, and "b\na" does not satisfy {"a", "b"}.
        while (nLine < lines.size() && Trimmed(lines[nLine]) != Trimmed(strExpected)) {
            ++nLine;
        }
        if (nLine == lines.size()) {
            return ::testing::AssertionFailure()
                   << "missing (or out of order): \"" << Trimmed(strExpected) << "\" in:\n"
                   << strText;
        }
        ++nLine;
    }
    return ::testing::AssertionSuccess();
}

std::string RecordWithoutStamps(const Bytes& record) {
    // The fields of an output's line that are its file's stamp, and its source's.
    constexpr std::size_t kFirstStamp = 2;
    constexpr std::size_t kStampFields = 4;
    constexpr std::size_t kFirstSourceStamp = 9;
    std::string strKept;
    for (const std::string& strLine : Lines(std::string(record.begin(), record.end()))) {
        std::vector<std::string> fields;
        std::istringstream line(strLine);
        for (std::string strField; std::getline(line, strField, '\t');) {
            fields.push_back(strField);
        }
        // The later stamp goes first, since erasing the earlier one would shift it: of 14 fields,
        // 9 to 12 go, then 2 to 5, leaving 6.
        if (fields.size() > kFirstSourceStamp + kStampFields) {
            fields.erase(fields.begin() + kFirstSourceStamp,
                         fields.begin() + kFirstSourceStamp + kStampFields);
        }
        if (fields.size() > kFirstStamp + kStampFields) {
            fields.erase(fields.begin() + kFirstStamp, fields.begin() + kFirstStamp + kStampFields);
        } else if (!fields.empty() && fields[0] == "end") {
            // An "end" line of at most 6 fields is left out whole.
            continue;
        }
        for (const std::string& strField : fields) {
            strKept += strField + " ";
        }
        strKept += "\n";
    }
    return strKept;
}

Bytes LibraryCopy(const std::string& strSource, const std::string& strExtension) {
    CTempDir folder;
    const std::string strDestination = folder.Path(("library" + strExtension).c_str());
    const char* destinations[] = {strDestination.c_str()};
    const int32_t nResult = ConvertPreset(strSource.c_str(), destinations, 1, 0);
    // EXPECT, because ASSERT cannot be used in a function that returns a value; a failed
    // conversion is reported here and gives empty bytes.
    EXPECT_GT(nResult, 0) << "ConvertPreset " << strSource << " to " << strExtension;
    EXPECT_LT(nResult, PRESETCONV_FILE_ERROR);
    return nResult > 0 && nResult < PRESETCONV_FILE_ERROR ? ReadFileBytes(strDestination) : Bytes();
}
