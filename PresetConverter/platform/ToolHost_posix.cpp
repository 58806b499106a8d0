#include "ToolHost.h"

#include <sys/ioctl.h>
#include <unistd.h>

// Nothing to ready: the terminal takes UTF-8 as it is, and a signal's default ends the run.
void StartToolHost() {}

bool IsTerminal(std::FILE* pStream) {
    return ::isatty(::fileno(pStream)) != 0;
}

std::size_t TerminalWidth(std::FILE* pStream) {
    struct winsize size = {};
    return ::ioctl(::fileno(pStream), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// The bytes as they are: a path is bytes here.
std::filesystem::path PathOf(const std::string& strText) {
    return std::filesystem::path(strText);
}

std::string TextOf(const std::filesystem::path& path) {
    return path.string();
}

std::string NameKey(std::string strPath) {
    return strPath;
}
