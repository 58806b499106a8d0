/*
 * Starts programs in child processes and turns what they print and how they end into a
 * CToolResult. RunTool goes through RunProgram to RunProgramTo, which forks, redirects the streams
 * to files, executes, waits and only then reads the files; the two Python checks take the same
 * path. RunToolOnTerminal collects output from a pseudo-terminal instead. StartTool returns at
 * once, and its caller must reap the process with WaitForStatus, after WaitUntilStopped if a stop
 * is expected.
 */
#include "ToolRunner.h"

#include "support/PresetBuilder.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// Also what a shell reports for a command it cannot find; here it covers a failed redirection or
// change of folder as well as a failed exec.
constexpr int kExecFailed = 127;

// The pointers lead into the caller's strings, which must outlive the vector and stay unchanged
// until execv; the closing null is what execv finds the end by.
std::vector<char*> ArgumentVector(const std::string& strProgram,
                                  const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strProgram.c_str()));
    for (const std::string& strArg : args) {
        argv.push_back(const_cast<char*>(strArg.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// In the child: standard stream nFd from the file at lpszPath.
void Redirect(int nFd, const char* lpszPath, int nFlags) {
    const int nFile = ::open(lpszPath, nFlags, 0600);
    // A failure ends the child with _exit, not exit, so that output buffers copied from the test
    // process are not flushed a second time.
    if (nFile < 0 || ::dup2(nFile, nFd) < 0) {
        ::_exit(kExecFailed);
    }
    ::close(nFile);
}
// The signals a test sends to end a run.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
} // namespace

int WaitForStatus(pid_t pid) {
    int nStatus = 0;
    while (::waitpid(pid, &nStatus, 0) < 0) {
        // A signal that arrives during the wait only restarts it; another error, such as a process
        // already reaped, gives -1.
        if (errno != EINTR) {
            return -1;
        }
    }
    if (WIFEXITED(nStatus)) {
        return WEXITSTATUS(nStatus);
    }
    // A run ended by SIGTERM (15) gives 128 + 15 = 143.
    return WIFSIGNALED(nStatus) ? kSignalStatusBase + WTERMSIG(nStatus) : -1;
}

CToolResult RunProgram(const std::string& strProgram, const std::vector<std::string>& args,
                       const std::string& strWorkDir) {
    return RunProgramTo(strProgram, args, strWorkDir, std::string());
}

CToolResult RunProgramTo(const std::string& strProgram, const std::vector<std::string>& args,
                         const std::string& strWorkDir, const std::string& strStdout) {
    CTempDir outputs;
    // Files, unlike pipes, cannot fill up and block the child while the parent waits for it.
    const std::string strOut = strStdout.empty() ? outputs.Path("stdout") : strStdout;
    const std::string strErr = outputs.Path("stderr");
    std::vector<char*> argv = ArgumentVector(strProgram, args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        Redirect(STDOUT_FILENO, strOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        Redirect(STDERR_FILENO, strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        // Changing folder comes after the redirections, so a relative strStdout is taken from the
        // test's own folder, but a relative program path from strWorkDir.
        if (!strWorkDir.empty() && ::chdir(strWorkDir.c_str()) != 0) {
            ::_exit(kExecFailed);
        }
        ::execv(argv[0], argv.data());
        ::_exit(kExecFailed);
    }
    CToolResult result;
    if (pid > 0) {
        result.m_nStatus = WaitForStatus(pid);
    }
    result.m_strOut = strStdout.empty() ? ReadText(strOut) : std::string();
    result.m_strErr = ReadText(strErr);
    return result;
}

CToolResult RunTool(const std::vector<std::string>& args, const std::string& strWorkDir) {
    return RunProgram(ToolPath(), args, strWorkDir);
}

CToolResult RunToolOnTerminal(const std::vector<std::string>& args, const char* lpszTerm,
                              unsigned short nColumns) {
    std::string strTool = ToolPath();
    std::vector<char*> argv = ArgumentVector(strTool, args);
    int nMaster = -1;
    struct winsize size = {};
    size.ws_col = nColumns;
    // The child gets the new terminal as its controlling terminal and as all three standard
    // streams, so m_strErr stays empty.
    const pid_t pid = ::forkpty(&nMaster, nullptr, nullptr, nColumns != 0 ? &size : nullptr);
    if (pid == 0) {
        if (lpszTerm != nullptr) {
            ::setenv("TERM", lpszTerm, 1);
        }
        // COLUMNS inherited from the test's environment could otherwise override the terminal's
        // width.
        if (nColumns != 0) {
            ::unsetenv("COLUMNS");
        }
        ::execv(argv[0], argv.data());
        ::_exit(kExecFailed);
    }
    CToolResult result;
    if (pid < 0) {
        return result;
    }
    char buffer[4096];
    // The output is drained before the wait, since a child that fills the terminal's buffer would
    // block and never end.
    for (;;) {
        const ssize_t nRead = ::read(nMaster, buffer, sizeof buffer);
        if (nRead > 0) {
            result.m_strOut.append(buffer, static_cast<std::size_t>(nRead));
        } else if (nRead < 0 && errno == EINTR) {
            continue;
        } else {
            break; // the child has closed its side: EIO on Linux
        }
    }
    ::close(nMaster);
    result.m_nStatus = WaitForStatus(pid);
    return result;
}

pid_t StartTool(const std::vector<std::string>& args, const char* lpszVariable, int nIgnoredSignal,
                const char* lpszValue, const std::string& strWorkDir) {
    std::string strTool = ToolPath();
    std::vector<char*> argv = ArgumentVector(strTool, args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // An ignored signal stays ignored across exec, so what the test process inherited must be
        // reset here.
        for (const int nSignal : kEndingSignals) {
            std::signal(nSignal, nSignal == nIgnoredSignal ? SIG_IGN : SIG_DFL);
        }
        // The signal mask survives exec too; a signal blocked in the test process would otherwise
        // never reach the tool.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::setenv(lpszVariable, lpszValue, 1);
        if (!strWorkDir.empty() && ::chdir(strWorkDir.c_str()) != 0) {
            ::_exit(kExecFailed);
        }
        Redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
        Redirect(STDOUT_FILENO, "/dev/null", O_WRONLY);
        Redirect(STDERR_FILENO, "/dev/null", O_WRONLY);
        ::execv(argv[0], argv.data());
        ::_exit(kExecFailed);
    }
    return pid;
}

bool WaitUntilStopped(pid_t pid) {
    int nStatus = 0;
    // WUNTRACED makes waitpid report a stop as well as an end. A stopped process can still be
    // waited for; one that ended is reaped here, so a later WaitForStatus gives -1.
    while (::waitpid(pid, &nStatus, WUNTRACED) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFSTOPPED(nStatus);
}

bool MatchesSchema(const std::string& strSchemaPath, const std::string& strJson,
                   std::string& strComplaint) {
    CTempDir folder;
    const std::string strInstance = folder.Path("instance.json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the validator reads it.
    std::ofstream(strInstance, std::ios::binary) << strJson;
    const CToolResult result =
        RunProgram(PRESETCONV_PYTHON, {PRESETCONV_VALIDATE_SCRIPT, strSchemaPath, strInstance});
    strComplaint = result.m_strOut + result.m_strErr;
    return result.m_nStatus == 0;
}

std::string ReadText(const std::string& strPath) {
    std::ifstream file(strPath, std::ios::binary);
    std::ostringstream text;
    // A file that did not open only sets the fail state, and the text stays empty.
    text << file.rdbuf();
    return text.str();
}

bool ExplanationsHold(const std::string& strDocument, const std::string& strText,
                      std::string& strComplaint) {
    const CToolResult result =
        RunProgram(PRESETCONV_PYTHON,
                   {PRESETCONV_CHECK_EXPLANATION, ExplainSchemaPath(), strDocument, strText});
    strComplaint = result.m_strOut + result.m_strErr;
    return result.m_nStatus == 0;
}

const char* ToolPath() {
    return PRESETCONV_TOOL;
}

const char* ManPagePath() {
    return PRESETCONV_MAN_PAGE;
}

const char* InfoSchemaPath() {
    return PRESETCONV_INFO_SCHEMA;
}

const char* ExplainSchemaPath() {
    return PRESETCONV_EXPLAIN_SCHEMA;
}

const char* PythonPath() {
    return PRESETCONV_PYTHON;
}
