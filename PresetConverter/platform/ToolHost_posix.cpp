#include "ToolHost.h"

#include "platform/EndingWords.h"
#include "platform/OsFile.h"

#include <csignal>
#include <pthread.h>
#include <sys/ioctl.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {
// The signals that end a run from the terminal or from outside: Ctrl-C, a kill, the terminal
// closing.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Waits on a thread of its own for an ending signal; then lets the outputs being made or put in
// place get there, removes the temporary files left, says what the run was in the middle of, and
// ends the process by the signal's own default, so that its parent sees the status of that
// signal.
void EndRunOnSignal(sigset_t signals) {
    int nSignal = 0;
    if (::sigwait(&signals, &nSignal) != 0) {
        return;
    }
    OsHoldPlacing();
    CEndingWords::Say();
    std::signal(nSignal, SIG_DFL);
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, nSignal);
    ::pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
    std::raise(nSignal);
}
} // namespace

// The ending signals are held back from every thread of the run, which all start from here, and
// taken by one that waits for them. A signal the run was started to ignore (nohup) stays ignored.
void StartToolHost() {
    sigset_t signals;
    sigemptyset(&signals);
    bool bAny = false;
    for (const int nSignal : kEndingSignals) {
        struct sigaction action = {};
        if (::sigaction(nSignal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN) {
            sigaddset(&signals, nSignal);
            bAny = true;
        }
    }
    if (!bAny) {
        return;
    }
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        std::thread(EndRunOnSignal, signals).detach();
    } catch (const std::system_error&) {
        // No thread to take them: the signals end the run by their default, as they would.
        ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    }
}

unsigned long ProcessId() {
    return static_cast<unsigned long>(::getpid());
}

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
