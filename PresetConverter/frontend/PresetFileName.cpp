#include "PresetFileName.h"

#include "PresetText.h"
#include "ProductTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {
constexpr char kReplacement = '_';
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
// Characters that some system takes for a part of a path, or refuses in a name.
constexpr const char* kRefused = "/\\:*?\"<>|";
constexpr const char* kUnnamed = "preset";
// The bits that tell a continuation byte of UTF-8 from a character's first byte.
constexpr unsigned char kUtf8Lead = 0xC0;
constexpr unsigned char kUtf8Continuation = 0x80;
// The names Windows keeps for devices, whatever follows a dot after them.
constexpr const char* kDeviceNames[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

bool IsDeviceName(const std::string& strStem) {
    std::string strUpper = strStem.substr(0, strStem.find('.'));
    std::transform(strUpper.begin(), strUpper.end(), strUpper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return std::any_of(std::begin(kDeviceNames), std::end(kDeviceNames),
                       [&](const char* lpszName) { return strUpper == lpszName; });
}
} // namespace

std::string CPresetFileName::For(const CPreset& preset, unsigned nCopy) {
    std::string strStem;
    for (unsigned char c : std::string(preset.m_strName.GetString())) {
        const bool bRefused = c < kFirstPrintable || c == kDelete || std::strchr(kRefused, c);
        strStem += bRefused ? kReplacement : static_cast<char>(c);
    }
    const tagPRODUCT_ROW* pRow = CProductTable::FindByProduct(preset.m_nProductId);
    const std::string strCopy = nCopy > 1 ? " (" + std::to_string(nCopy) + ")" : "";
    const std::string strEnding = strCopy + (pRow != nullptr ? pRow->lpszExtension : "");
    // Cut in UTF-8, where the file system counts, before a character's first byte.
    strStem = CPresetText::ToUtf8(strStem);
    if (strStem.size() + strEnding.size() > kLongestName) {
        std::size_t nCut = kLongestName - strEnding.size();
        while (nCut > 0 &&
               (static_cast<unsigned char>(strStem[nCut]) & kUtf8Lead) == kUtf8Continuation) {
            --nCut;
        }
        strStem.resize(nCut);
    }
    // Windows drops dots and spaces at the end of a name; a leading dot hides a file elsewhere.
    while (!strStem.empty() && (strStem.back() == '.' || strStem.back() == ' ')) {
        strStem.pop_back();
    }
    while (!strStem.empty() && (strStem.front() == '.' || strStem.front() == ' ')) {
        strStem.erase(strStem.begin());
    }
    if (strStem.empty()) {
        strStem = kUnnamed;
    } else if (IsDeviceName(strStem)) {
        strStem += kReplacement;
    }
    return strStem + strEnding;
}
