/*
 * Builds a tree of JSON values and writes it out as text. Array and Object make empty containers,
 * Add and Set fill them and return the container so that calls can be chained, and Dump starts the
 * recursive Write, which appends everything to one string. An object's names and items lie in two
 * parallel vectors, so a name that is set twice is also written twice.
 */
#include "JsonValue.h"

#include <cstdio>
#include <utility>

namespace {
constexpr unsigned char kFirstPrintable = 0x20;
// UTF-8's three-byte form of U+D800 to U+DFFF: ED, then A0 to BF, then a continuation byte.
constexpr unsigned char kSurrogateLead = 0xED;
// The mask keeps the top three bits: a second byte of 0xA0 to 0xBF gives 0xA0, while 0x80 to 0x9F,
// which follow ED in ordinary characters, give 0x80 and do not match.
constexpr unsigned char kSurrogateMask = 0xE0;
constexpr unsigned char kSurrogateMark = 0xA0;
constexpr unsigned char kThreeByteBits = 0x0F;
constexpr unsigned char kPayloadMask = 0x3F;
constexpr int kPayloadBits = 6;
} // namespace

CJsonValue::CJsonValue(bool bValue) : m_nKind(kBool), m_nNumber(bValue ? 1 : 0) {}

CJsonValue::CJsonValue(int nValue) : m_nKind(kNumber), m_nNumber(nValue) {}

CJsonValue::CJsonValue(long long nValue) : m_nKind(kNumber), m_nNumber(nValue) {}

CJsonValue::CJsonValue(std::string strValue) : m_nKind(kString), m_str(std::move(strValue)) {}

// Without this overload a string literal would convert to bool, which C++ prefers to building a
// std::string. The pointer must not be null.
CJsonValue::CJsonValue(const char* lpszValue) : CJsonValue(std::string(lpszValue)) {}

CJsonValue CJsonValue::Array() {
    CJsonValue value;
    value.m_nKind = kArray;
    return value;
}

CJsonValue CJsonValue::Object() {
    CJsonValue value;
    value.m_nKind = kObject;
    return value;
}

// For arrays only: Write reads a name for each item of an object, and an item added here has none.
CJsonValue& CJsonValue::Add(CJsonValue value) {
    m_items.push_back(std::move(value));
    return *this;
}

CJsonValue& CJsonValue::Set(std::string strName, CJsonValue value) {
    m_names.push_back(std::move(strName));
    m_items.push_back(std::move(value));
    return *this;
}

std::string CJsonValue::Dump(int nIndent, int nLevel) const {
    std::string strText;
    Write(strText, nIndent, nLevel);
    return strText;
}

void CJsonValue::Write(std::string& strText, int nIndent, int nLevel) const {
    switch (m_nKind) {
    case kNull:
        strText += "null";
        return;
    case kBool:
        strText += m_nNumber != 0 ? "true" : "false";
        return;
    case kNumber:
        strText += std::to_string(m_nNumber);
        return;
    case kString:
        WriteString(strText, m_str);
        return;
    case kArray:
    case kObject:
        break;
    }
    const bool bObject = m_nKind == kObject;
    if (m_items.empty()) {
        strText += bObject ? "{}" : "[]";
        return;
    }
    // With nIndent 2 at level 0 each item starts a new line after two spaces, and the closing
    // bracket goes back to nLevel * nIndent, here none. An nIndent of 0 still breaks the lines.
    const std::string strBreak =
        nIndent < 0 ? std::string() : "\n" + std::string((nLevel + 1) * nIndent, ' ');
    strText += bObject ? '{' : '[';
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        strText += (i == 0 ? "" : ",") + strBreak;
        if (bObject) {
            WriteString(strText, m_names[i]);
            strText += nIndent < 0 ? ":" : ": ";
        }
        m_items[i].Write(strText, nIndent, nLevel + 1);
    }
    if (nIndent >= 0) {
        strText += "\n" + std::string(nLevel * nIndent, ' ');
    }
    strText += bObject ? '}' : ']';
}

// Quotes, backslashes and control characters escaped, the short forms where JSON has them; a
// lone surrogate in UTF-8's three-byte form (a byte of a name that is not UTF-8,
// CPresetText::Utf8) as its escape; other bytes (UTF-8) as they are.
void CJsonValue::WriteString(std::string& strText, const std::string& str) {
    strText += '"';
    for (std::size_t i = 0; i < str.size(); ++i) {
        const char c = str[i];
        const auto nByte = static_cast<unsigned char>(c);
        // The length test comes first, so a sequence cut off at the end of the string is not read
        // past it; its bytes are copied as they are.
        if (nByte == kSurrogateLead && i + 2 < str.size() &&
            (static_cast<unsigned char>(str[i + 1]) & kSurrogateMask) == kSurrogateMark) {
            // ED B3 BF, for example, gives 0xD000, 0xCC0 and 0x3F, together 0xDCFF.
            const unsigned nCode =
                ((nByte & kThreeByteBits) << (2 * kPayloadBits)) |
                ((static_cast<unsigned char>(str[i + 1]) & kPayloadMask) << kPayloadBits) |
                (static_cast<unsigned char>(str[i + 2]) & kPayloadMask);
            char szEscape[8];
            std::snprintf(szEscape, sizeof szEscape, "\\u%04x", nCode);
            strText += szEscape;
            // Passes the two continuation bytes; the loop's own step passes the lead byte.
            i += 2;
            continue;
        }
        switch (c) {
        case '"':
            strText += "\\\"";
            break;
        case '\\':
            strText += "\\\\";
            break;
        case '\b':
            strText += "\\b";
            break;
        case '\f':
            strText += "\\f";
            break;
        case '\n':
            strText += "\\n";
            break;
        case '\r':
            strText += "\\r";
            break;
        case '\t':
            strText += "\\t";
            break;
        default:
            // Compared as unsigned, because where char is signed the bytes of UTF-8 from 0x80 up
            // are negative and would be escaped as control characters. A byte 0x1F is written with
            // the digits 001f.
            if (static_cast<unsigned char>(c) < kFirstPrintable) {
                char szEscape[8];
                std::snprintf(szEscape, sizeof szEscape, "\\u%04x", static_cast<unsigned char>(c));
                strText += szEscape;
            } else {
                strText += c;
            }
        }
    }
    strText += '"';
}
