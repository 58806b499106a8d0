#include "ToolHost.h"

#include "platform/EndingWords.h"
#include "platform/OsFile.h"

#include <cstdlib>
#include <io.h>
#include <windows.h>

namespace {
// The console's own output code page while the tool has it show UTF-8; 0 when untouched.
UINT g_nConsoleCodePage = 0;

void GiveBackConsole() {
    if (g_nConsoleCodePage != 0) {
        ::SetConsoleOutputCP(g_nConsoleCodePage);
    }
}

// Called on a thread of its own for Ctrl-C, Ctrl-Break and the console's closing: the outputs
// being put in place get there and the run says what it was in the middle of; the system's own
// handling, which ends the process, follows.
BOOL WINAPI EndRun(DWORD) {
    OsHoldPlacing();
    CEndingWords::Say();
    GiveBackConsole();
    return FALSE;
}
} // namespace

void StartToolHost() {
    ::SetConsoleCtrlHandler(EndRun, TRUE);
    const UINT nConsole = ::GetConsoleOutputCP(); // 0 without a console
    if (::GetACP() == CP_UTF8 && nConsole != 0 && nConsole != CP_UTF8) {
        g_nConsoleCodePage = nConsole;
        ::SetConsoleOutputCP(CP_UTF8);
        std::atexit(GiveBackConsole);
    }
}

unsigned long ProcessId() {
    return ::GetCurrentProcessId();
}

bool IsTerminal(std::FILE* pStream) {
    return ::_isatty(::_fileno(pStream)) != 0;
}

std::size_t TerminalWidth(std::FILE* pStream) {
    const HANDLE hStream = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(pStream)));
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(hStream, &info)) {
        return 0;
    }
    return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

// The standard library's path is wide here; the command line and the system's narrow calls
// spell it in the process's ANSI code page, UTF-8 by the tool's manifest where Windows takes that
// (older versions keep the system's ANSI code page, which then bounds the names reached).
std::filesystem::path PathOf(const std::string& strText) {
    const int nLength = static_cast<int>(strText.size());
    const int nWide = ::MultiByteToWideChar(CP_ACP, 0, strText.data(), nLength, nullptr, 0);
    std::wstring strWide(static_cast<std::size_t>(nWide), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, strText.data(), nLength, strWide.data(), nWide);
    return std::filesystem::path(strWide);
}

std::string TextOf(const std::filesystem::path& path) {
    // A folder named with slashes and a name the standard library joined with a backslash are
    // shown, compared and opened in the one form.
    std::filesystem::path preferred = path;
    preferred.make_preferred();
    const std::wstring& strWide = preferred.native();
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
