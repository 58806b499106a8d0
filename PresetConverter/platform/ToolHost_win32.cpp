#include "ToolHost.h"

#include <io.h>
#include <windows.h>

bool IsTerminal(std::FILE* pStream) {
    return ::_isatty(::_fileno(pStream)) != 0;
}

// The standard library takes a narrow path as UTF-8 here; the command line and the system's
// narrow calls spell it in the ANSI code page.
std::filesystem::path PathOf(const std::string& strText) {
    const int nLength = static_cast<int>(strText.size());
    const int nWide = ::MultiByteToWideChar(CP_ACP, 0, strText.data(), nLength, nullptr, 0);
    std::wstring strWide(static_cast<std::size_t>(nWide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, strText.data(), nLength, strWide.data(), nWide);
    return std::filesystem::path(strWide);
}

std::string TextOf(const std::filesystem::path& path) {
    const std::wstring& strWide = path.native();
    const int nLength = static_cast<int>(strWide.size());
    const int nNarrow =
        ::WideCharToMultiByte(CP_ACP, 0, strWide.data(), nLength, nullptr, 0, nullptr, nullptr);
    std::string strText(static_cast<std::size_t>(nNarrow), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, strWide.data(), nLength, strText.data(), nNarrow, nullptr,
                          nullptr);
    return strText;
}

std::string NameKey(std::string strPath) {
    std::wstring strWide = PathOf(strPath).native();
    ::CharUpperBuffW(strWide.data(), static_cast<DWORD>(strWide.size()));
    return TextOf(std::filesystem::path(strWide));
}
