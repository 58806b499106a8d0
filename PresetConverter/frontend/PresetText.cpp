#include "PresetText.h"

#include "conversion/ModuleCodes.h"

namespace {
constexpr BYTE kFirstPrintable = 0x21;
constexpr BYTE kLastPrintable = 0x7E;
constexpr unsigned char kFirstHighByte = 0x80;
constexpr unsigned char kUtf8TwoByteLead = 0xC0;
constexpr unsigned char kUtf8Continuation = 0x80;
constexpr unsigned char kUtf8PayloadMask = 0x3F;
constexpr int kUtf8PayloadBits = 6;
} // namespace

std::string CPresetText::TypeChar(BYTE nType) {
    if (nType < kFirstPrintable || nType > kLastPrintable) {
        return std::string();
    }
    return std::string(1, static_cast<char>(nType));
}

std::string CPresetText::Type(BYTE nType) {
    const std::string strChar = TypeChar(nType);
    const std::string strHex = CodeText(nType);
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
