/*
 * Turns a preset's codes, values, links and names into text for people or programs. The short
 * formatters build on one another, as Module uses Type, which uses TypeChar and Code. The text
 * functions step through a string with Utf8Sequence, which tells a whole character from a stray
 * byte: Cleaned then escapes what may not reach a terminal, while CPresetText::Utf8 keeps stray
 * bytes recoverable. ShownText picks Cleaned or CodePageShown by the encoding in force at the
 * call, so Shown and ShownName differ only in their backslash rule.
 */
#include "PresetText.h"

#include "Utf8Texts.h"

#include "sysex/FailureWords.h"

#include "platform/SystemText.h"

#include <cstdio>

namespace {
constexpr BYTE kFirstPrintable = 0x21;
constexpr BYTE kLastPrintable = 0x7E;
constexpr unsigned char kFirstHighByte = 0x80;
constexpr unsigned char kUtf8TwoByteLead = 0xC0;
constexpr unsigned char kUtf8Continuation = 0x80;
constexpr unsigned char kUtf8PayloadMask = 0x3F;
constexpr int kUtf8PayloadBits = 6;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned long kLastC1Control = 0x9F;
constexpr unsigned long kFirstSurrogate = 0xD800;
constexpr unsigned long kLastSurrogate = 0xDFFF;
constexpr unsigned long kLastCodePoint = 0x10FFFF;
// PEP 383's surrogates for the bytes that are not UTF-8: U+DC00 plus the byte.
constexpr unsigned long kByteSurrogates = 0xDC00;
constexpr unsigned char kUtf8ThreeByteLead = 0xE0;

// A UTF-8 lead byte: the sequence's length and the smallest code point it may carry, or 0.
struct tagLEAD {
    // The bits of the lead byte that are compared with nBits. The bits outside the mask are
    // payload: 0xC3 under 0xE0 matches 0xC0 and leaves 3.
    unsigned char nMask;
    unsigned char nBits;
    int nLength;
    unsigned long nLeast;
};
constexpr tagLEAD kLeads[] = {
    {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};

// The length of the UTF-8 sequence at nAt, its code point in nCode; 0 where it is none.
int Utf8Sequence(const std::string& strText, std::size_t nAt, unsigned long& nCode) {
    const auto c = static_cast<unsigned char>(strText[nAt]);
    if (c < kFirstHighByte) {
        nCode = c;
        return 1;
    }
    for (const tagLEAD& lead : kLeads) {
        if ((c & lead.nMask) != lead.nBits) {
            continue;
        }
        // A sequence cut off by the end of the text is none. This has to come before the loop,
        // which reads the following bytes without checking the size.
        if (nAt + lead.nLength > strText.size()) {
            return 0;
        }
        // For C3 A9 this gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
        nCode = c & static_cast<unsigned char>(~lead.nMask);
        for (int i = 1; i < lead.nLength; ++i) {
            const auto next = static_cast<unsigned char>(strText[nAt + i]);
            if ((next & kUtf8TwoByteLead) != kUtf8Continuation) {
                return 0;
            }
            nCode = (nCode << kUtf8PayloadBits) | (next & kUtf8PayloadMask);
        }
        const bool bSurrogate = nCode >= kFirstSurrogate && nCode <= kLastSurrogate;
        // Overlong forms, surrogates and values past the last code point are refused even though
        // their bits are well formed: C0 AF would give 0x2F, below the 0x80 that two bytes must
        // reach. After a 0, nCode means nothing.
        return nCode < lead.nLeast || bSurrogate || nCode > kLastCodePoint ? 0 : lead.nLength;
    }
    return 0;
}

bool IsControl(unsigned long nCode) {
    return nCode < ' ' || (nCode >= kDelete && nCode <= kLastC1Control);
}

// nValue must not exceed 0xFF, as the buffer holds just two hex digits and the terminator. The
// callers pass a single byte or a control code of at most 0x9F.
std::string Escaped(unsigned long nValue) {
    char szEscape[sizeof "\\x00"];
    std::snprintf(szEscape, sizeof szEscape, "\\x%02lX", nValue);
    return szEscape;
}

// A backslash of the text, so that the four characters "\\x1B" and the escape "\x1B" differ.
const char* const kEscapedBackslash = "\\\\";

// Text in a code page that is not UTF-8: its own characters as they are, its control characters
// (the same bytes in every such code page) escaped.
std::string CodePageShown(const std::string& strText, bool bBackslash) {
    std::string strClean;
    for (const char c : strText) {
        const auto nByte = static_cast<unsigned char>(c);
        strClean += nByte < ' ' || nByte == kDelete ? Escaped(nByte)
                    : bBackslash && c == '\\'       ? std::string(kEscapedBackslash)
                                                    : std::string(1, c);
    }
    return strClean;
}

std::string Cleaned(const std::string& strText, bool bBackslash) {
    std::string strClean;
    for (std::size_t i = 0; i < strText.size();) {
        unsigned long nCode = 0;
        const int nLength = Utf8Sequence(strText, i, nCode);
        if (nLength == 0) {
            // Only one byte is passed over, so a valid character right after a stray byte is still
            // found: FF 41 is shown as \xFF and then A.
            strClean += Escaped(static_cast<unsigned char>(strText[i++]));
        } else if (bBackslash && nCode == '\\') {
            strClean += kEscapedBackslash;
            // One step is enough, because Utf8Sequence refuses overlong forms and a backslash is
            // therefore a single byte.
            ++i;
        } else if (IsControl(nCode)) {
            strClean += Escaped(nCode);
            i += nLength;
        } else {
            strClean.append(strText, i, nLength);
            i += nLength;
        }
    }
    return strClean;
}

// As Shown and ShownName show it.
std::string ShownText(const std::string& strText, bool bBackslash) {
    return CUtf8Texts::InForce() || CSystemText::IsUtf8() ? Cleaned(strText, bBackslash)
                                                          : CodePageShown(strText, bBackslash);
}
} // namespace

std::string CPresetText::Code(BYTE nCode) {
    return CodeText(nCode);
}

std::string CPresetText::Count(int nCount, const char* lpszNoun) {
    return CountText(nCount, lpszNoun);
}

std::string CPresetText::TypeChar(BYTE nType) {
    if (nType < kFirstPrintable || nType > kLastPrintable) {
        return std::string();
    }
    return std::string(1, static_cast<char>(nType));
}

std::string CPresetText::Type(BYTE nType) {
    const std::string strChar = TypeChar(nType);
    const std::string strHex = Code(nType);
    return strChar.empty() ? strHex : "'" + strChar + "' " + strHex;
}

std::string CPresetText::Param(const tagPARAM& param) {
    std::string strText = std::to_string(param.nValue);
    if (param.nSize != 0) {
        strText += "[" + std::to_string(param.nSize) + "]";
    }
    return strText;
}

std::string CPresetText::Module(int nIndex, const CFxModule& module) {
    return "module " + std::to_string(nIndex) + " (type " + Type(module.m_nType) + ", effect " +
           std::to_string(module.m_nEffectId) + ")";
}

std::string CPresetText::Modifier(int nIndex, const CModifier& modifier) {
    return "modifier " + std::to_string(nIndex) + " (kind " + std::to_string(modifier.m_nType) +
           ")";
}

std::string CPresetText::LinkTarget(const tagPARAM_LINK& link) {
    if (link.nModule == tagPARAM_LINK::kUnassigned) {
        return "unassigned";
    }
    return std::to_string(link.nModule) + ":" + std::to_string(link.nParam);
}

std::string CPresetText::Range(int nFirst, int nLast) {
    return nFirst == nLast ? std::to_string(nFirst)
                           : std::to_string(nFirst) + "-" + std::to_string(nLast);
}

// A Latin-1 byte is its own code point, so two bytes suffice: 0xE9 gives 0xC0 | 3 and 0x80 | 0x29,
// that is C3 A9. Control characters pass unchanged and are left for ShownName or Printable to
// escape.
std::string CPresetText::ToUtf8(const std::string& strBytes) {
    std::string strText;
    for (unsigned char c : strBytes) {
        if (c < kFirstHighByte) {
            strText += static_cast<char>(c);
        } else {
            strText += static_cast<char>(kUtf8TwoByteLead | (c >> kUtf8PayloadBits));
            strText += static_cast<char>(kUtf8Continuation | (c & kUtf8PayloadMask));
        }
    }
    return strText;
}

std::string CPresetText::Shown(const std::string& strText) {
    return ShownText(strText, !CSystemText::BackslashSeparates());
}

std::string CPresetText::ShownName(const std::string& strText) {
    return ShownText(strText, true);
}

// Asks neither CUtf8Texts nor CSystemText, which keeps the result independent of the system. The
// text must already be UTF-8, or its high bytes come out as escapes.
std::string CPresetText::Printable(const std::string& strUtf8) {
    return Cleaned(strUtf8, true);
}

std::string CPresetText::Utf8(const std::string& strText) {
    const std::string strUtf8 = CUtf8Texts::InForce() ? strText : CSystemText::ToUtf8(strText);
    std::string strName;
    for (std::size_t i = 0; i < strUtf8.size();) {
        unsigned long nCode = 0;
        const int nLength = Utf8Sequence(strUtf8, i, nCode);
        if (nLength != 0) {
            strName.append(strUtf8, i, nLength);
            i += nLength;
            continue;
        }
        // The byte as the lone surrogate U+DC80 to U+DCFF, in UTF-8's three-byte form.
        const unsigned long nSurrogate = kByteSurrogates + static_cast<unsigned char>(strUtf8[i++]);
        // For the byte FF the surrogate is U+DCFF, whose top four, middle six and last six bits
        // give ED B3 BF. If the text already holds those three bytes, Utf8Sequence refuses them
        // and each becomes a surrogate of its own, so the two inputs stay distinct and the
        // original bytes can be recovered.
        strName += static_cast<char>(kUtf8ThreeByteLead | (nSurrogate >> (2 * kUtf8PayloadBits)));
        strName += static_cast<char>(kUtf8Continuation |
                                     ((nSurrogate >> kUtf8PayloadBits) & kUtf8PayloadMask));
        strName += static_cast<char>(kUtf8Continuation | (nSurrogate & kUtf8PayloadMask));
    }
    return strName;
}
