/*
 * Runs a callable as uid 65534 in a forked child when the process is root, and reports its
 * failures in the calling test. The child gives up its ids, checks the paths it needs, then runs
 * the part while a listener writes each failure into a pipe. The parent reads the pipe to its end,
 * reaps the child, and weighs the exit status together with the texts: either the part did not run
 * and the reason is returned, or the failures are added to the test.
 */
#include "support/UnprivilegedRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// The user and group that own nothing: "nobody" and "nogroup".
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;
// The child's exit status when it could not become that user, and when that user could not
// reach what the part needs (the reason its one message).
constexpr int kNoUserStatus = 3;
constexpr int kUnreachedStatus = 4;
constexpr int kFailedStatus = 1;

void WriteAll(int fd, const std::string& strText) {
    const char* p = strText.c_str();
    std::size_t nLeft = strText.size() + 1; // with the zero byte that ends each failure
    while (nLeft > 0) {
        const ssize_t nWritten = ::write(fd, p, nLeft);
        if (nWritten < 0 && errno == EINTR) {
            continue;
        }
        // Gives up silently; the parent then has only the exit status to go by.
        if (nWritten <= 0) {
            return;
        }
        // A write may take only part: with 10 bytes left and 4 written, p moves on by 4 and 6
        // remain.
        p += nWritten;
        nLeft -= static_cast<std::size_t>(nWritten);
    }
}

// In the child: sends each failure to the parent, as "file:line: text".
class CFailureForwarder : public ::testing::EmptyTestEventListener {
public:
    explicit CFailureForwarder(int fd) : m_fd(fd) {}

    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed()) {
            return;
        }
        std::string strText = result.file_name() != nullptr ? result.file_name() : "(unknown)";
        strText += ":" + std::to_string(result.line_number()) + ": " + result.message();
        WriteAll(m_fd, strText);
    }

private:
    int m_fd;
};

bool BecomeUnprivileged() {
    // The groups go first, since after setresuid the process may no longer change them. Setting
    // the saved ids too leaves no way back to root.
    return ::setgroups(0, nullptr) == 0 &&
           ::setresgid(kUnprivilegedGroup, kUnprivilegedGroup, kUnprivilegedGroup) == 0 &&
           ::setresuid(kUnprivilegedUser, kUnprivilegedUser, kUnprivilegedUser) == 0 &&
           ::geteuid() == kUnprivilegedUser;
}

// What the user cannot reach of the folder for temporary files and the paths needed, or empty.
std::string Unreached(const std::vector<std::string>& needed) {
    // Errors come back in ec rather than as an exception, because this runs before the try block
    // in RunInChild.
    std::error_code ec;
    const std::string strTemporary = std::filesystem::temp_directory_path(ec).string();
    const auto denied = [](const std::string& strWhat, const std::string& strPath) {
        return "user " + std::to_string(kUnprivilegedUser) + " cannot " + strWhat + " " + strPath +
               ": " + std::strerror(errno);
    };
    if (ec) {
        return "no folder for temporary files: " + ec.message();
    }
    // access() judges by the real ids, which BecomeUnprivileged has changed along with the
    // effective ones.
    if (::access(strTemporary.c_str(), W_OK | X_OK) != 0) {
        return denied("make a folder in", strTemporary);
    }
    for (const std::string& strPath : needed) {
        if (::access(strPath.c_str(), R_OK) != 0) {
            return denied("read", strPath);
        }
    }
    return std::string();
}

[[noreturn]] void RunInChild(const std::function<void()>& part,
                             const std::vector<std::string>& needed, int fd) {
    if (!BecomeUnprivileged()) {
        ::_exit(kNoUserStatus);
    }
    const std::string strUnreached = Unreached(needed);
    if (!strUnreached.empty()) {
        WriteAll(fd, strUnreached);
        ::_exit(kUnreachedStatus);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new CFailureForwarder(fd));
    // Stays 0 when expectations fail: those reach the parent as texts, not through the status.
    int nStatus = 0;
    try {
        part();
    } catch (...) {
        WriteAll(fd, "the part run without privileges raised an exception");
        nStatus = kFailedStatus;
    }
    // _exit does not flush stdio buffers, so output of the part would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    // The copy of the test program must not go on to run the tests after this one.
    ::_exit(nStatus);
}

std::vector<std::string> ReadFailures(int fd) {
    std::string strAll;
    char buffer[4096];
    for (;;) {
        const ssize_t nRead = ::read(fd, buffer, sizeof buffer);
        if (nRead < 0 && errno == EINTR) {
            continue;
        }
        // Zero means that every write end is closed, so the parent must close its own before
        // calling this.
        if (nRead <= 0) {
            break;
        }
        strAll.append(buffer, static_cast<std::size_t>(nRead));
    }
    std::vector<std::string> failures;
    for (std::size_t nStart = 0; nStart < strAll.size();) {
        const std::size_t nEnd = strAll.find('\0', nStart);
        // "a\0bc\0" gives "a" from 0 to 1, then "bc" from 2 to 4, and ends at 5. A last text
        // without its zero byte is taken to the end.
        failures.push_back(strAll.substr(nStart, nEnd - nStart));
        nStart = nEnd == std::string::npos ? strAll.size() : nEnd + 1;
    }
    return failures;
}
} // namespace

std::string RunUnprivileged(const std::function<void()>& part,
                            const std::vector<std::string>& needed) {
    if (::geteuid() != 0) {
        part(); // permission bits hold for this process already
        return std::string();
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "cannot make a pipe: " << std::strerror(errno);
        return std::string();
    }
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        RunInChild(part, needed, fds[1]);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        ADD_FAILURE() << "cannot fork: " << std::strerror(errno);
        return std::string();
    }
    // Read before waiting: a child blocked on a full pipe would never exit.
    const std::vector<std::string> failures = ReadFailures(fds[0]);
    ::close(fds[0]);
    int nStatus = 0;
    while (::waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == kNoUserStatus) {
        return "no user without privileges to be had";
    }
    // The part itself might exit with this status, so exactly one message is required too.
    if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == kUnreachedStatus && failures.size() == 1) {
        return failures.front();
    }
    for (const std::string& strFailure : failures) {
        ADD_FAILURE() << "as user " << kUnprivilegedUser << ": " << strFailure;
    }
    // Failures sent before a crash have already been added above.
    if (!WIFEXITED(nStatus)) {
        ADD_FAILURE() << "the unprivileged child ended by signal " << WTERMSIG(nStatus);
    } else if (WEXITSTATUS(nStatus) != 0 && failures.empty()) {
        ADD_FAILURE() << "the unprivileged child exited with " << WEXITSTATUS(nStatus);
    }
    return std::string();
}
