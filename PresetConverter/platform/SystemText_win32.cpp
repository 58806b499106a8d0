#include "platform/SystemText.h"

#include <windows.h>

bool CSystemText::IsUtf8() {
    return ::GetACP() == CP_UTF8;
}

bool CSystemText::BackslashSeparates() {
    return true;
}

std::string CSystemText::ToUtf8(const std::string& strText) {
    // Empty text returns here because MultiByteToWideChar fails on a length of 0.
    if (IsUtf8() || strText.empty()) {
        return strText;
    }
    // With an explicit length, no terminator is counted or written.
    const int nLength = static_cast<int>(strText.size());
    const int nWide = ::MultiByteToWideChar(CP_ACP, 0, strText.data(), nLength, nullptr, 0);
    std::wstring strWide(static_cast<std::size_t>(nWide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, strText.data(), nLength, strWide.data(), nWide);
    const int nUtf8 =
        ::WideCharToMultiByte(CP_UTF8, 0, strWide.data(), nWide, nullptr, 0, nullptr, nullptr);
    std::string strUtf8(static_cast<std::size_t>(nUtf8), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, strWide.data(), nWide, strUtf8.data(), nUtf8, nullptr,
                          nullptr);
    return strUtf8;
}
