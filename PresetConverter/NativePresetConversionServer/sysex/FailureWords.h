#pragma once
#include "platform/Types.h"

#include <cstdio>
#include <string>

// How the system's failures name a code and a count in their details. The front-end layer words
// every code and count its front ends show with these (CPresetText::Code, CPresetText::Count),
// so that a front end's "0x14" is the very text of the library's failures.

// A code or product ID: "0x14".
inline std::string CodeText(BYTE nCode) {
    char szCode[sizeof "0x00"];
    std::snprintf(szCode, sizeof szCode, "0x%02X", nCode);
    return szCode;
}

// A count: "1 parameter", "3 parameters".
inline std::string CountText(int nCount, const char* lpszNoun) {
    return std::to_string(nCount) + " " + lpszNoun + (nCount == 1 ? "" : "s");
}
