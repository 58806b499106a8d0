#pragma once
// What the tool's tests expect of its output, and the library's own copy to compare with.

#include "support/PresetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The lines of a text, without their newlines.
std::vector<std::string> Lines(const std::string& strText);
// Whether the text holds the line, whole (leading blanks ignored on both sides).
::testing::AssertionResult HasLine(const std::string& strText, const std::string& strLine);
// Whether the text holds the expected lines in this order (others may come between).
::testing::AssertionResult HasLinesInOrder(const std::string& strText,
                                           const std::vector<std::string>& expected);
// A record of the tool's outputs without its files' stamps (size, time, identity), which two
// trees made alike differ in, and without its check, which covers them: each output's name,
// digest, source and source's digest, a line each.
std::string RecordWithoutStamps(const Bytes& record);
// What ConvertPreset writes for the source to a destination with the extension.
Bytes LibraryCopy(const std::string& strSource, const std::string& strExtension);
