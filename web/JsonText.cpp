/*
 * Builds JSON text by plain concatenation. String escapes raw text, while Object and Array insert
 * their values as given, so callers pass those through String, Number or another Object or Array
 * first; StringArray does this for a list of raw strings.
 */
#include "JsonText.h"

#include <cstdio>

namespace {
constexpr unsigned char kFirstPrintable = 0x20;
} // namespace

std::string CJsonText::String(const std::string& str) {
    std::string strText = "\"";
    for (const char c : str) {
        switch (c) {
        case '"':
            strText += "\\\"";
            break;
        case '\\':
            strText += "\\\\";
            break;
        case '\n':
            strText += "\\n";
            break;
        default:
            // Where char is signed, UTF-8 bytes from 0x80 up are negative; without the cast they
            // would compare below 0x20 and be escaped.
            if (static_cast<unsigned char>(c) < kFirstPrintable) {
                char szEscape[8];
                std::snprintf(szEscape, sizeof szEscape, "\\u%04x", static_cast<unsigned char>(c));
                strText += szEscape;
            } else {
                strText += c;
            }
        }
    }
    return strText + "\"";
}

std::string CJsonText::Number(long long nValue) {
    return std::to_string(nValue);
}

std::string CJsonText::Object(const Members& members) {
    std::string strText = "{";
    for (const auto& [strName, strValue] : members) {
        // Once the text is longer than its opening brace, a member precedes this one and a comma
        // is due.
        strText += (strText.size() > 1 ? "," : "") + String(strName) + ":" + strValue;
    }
    return strText + "}";
}

std::string CJsonText::Array(const std::vector<std::string>& items) {
    std::string strText = "[";
    for (const std::string& strItem : items) {
        strText += (strText.size() > 1 ? "," : "") + strItem;
    }
    return strText + "]";
}

std::string CJsonText::StringArray(const std::vector<std::string>& items) {
    std::vector<std::string> strings;
    strings.reserve(items.size());
    for (const std::string& strItem : items) {
        strings.push_back(String(strItem));
    }
    return Array(strings);
}
