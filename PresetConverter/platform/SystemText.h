#pragma once
#include <string>

// How the system's narrow calls spell text: paths, and the system's failures that quote them.
// Where names are bytes they are taken as UTF-8; on Windows they are in the ANSI code page,
// which is UTF-8 only when the program asks for it.
class CSystemText {
public:
    // Whether narrow text is UTF-8.
    static bool IsUtf8();
    // Whether a backslash separates the names of a path, so that it is no character of a name.
    static bool BackslashSeparates();
    // Narrow text in UTF-8: as it is where it is UTF-8 already.
    static std::string ToUtf8(const std::string& strText);
};
