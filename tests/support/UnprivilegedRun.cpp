/*
 * Runs part of a test under a user whom permission bits bind, since root passes over them. A root
 * process forks a child that drops its privileges, runs the part and sends failures back through a
 * pipe, where the parent reports them as its own. Any other process runs the part directly. In the
 * forked case, what the part changes in memory is lost with the child; only files and reported
 * failures reach the parent.
 */
#include "support/UnprivilegedRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
// The user and group that own nothing: "nobody" and "nogroup".
constexpr uid_t kUnprivilegedUser = 65534;
constexpr gid_t kUnprivilegedGroup = 65534;
// The child's exit status when it could not become that user.
constexpr int kNoUserStatus = 3;
constexpr int kFailedStatus = 1;

void WriteAll(int fd, const std::string& strText) {
    // The pipe may take fewer bytes than offered, so the loop goes on from where the last write
    // stopped. c_str() guarantees the zero byte that the extra count covers.
    const char* p = strText.c_str();
    std::size_t nLeft = strText.size() + 1; // with the zero byte that ends each failure
    while (nLeft > 0) {
        const ssize_t nWritten = ::write(fd, p, nLeft);
        if (nWritten < 0 && errno == EINTR) {
            continue;
        }
        if (nWritten <= 0) {
            return;
        }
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
    // The order matters: groups go first, because once the user ID is dropped the process may no
    // longer change them. Setting real, effective and saved IDs together leaves none to switch
    // back to.
    return ::setgroups(0, nullptr) == 0 &&
           ::setresgid(kUnprivilegedGroup, kUnprivilegedGroup, kUnprivilegedGroup) == 0 &&
           ::setresuid(kUnprivilegedUser, kUnprivilegedUser, kUnprivilegedUser) == 0 &&
           ::geteuid() == kUnprivilegedUser;
}

[[noreturn]] void RunInChild(const std::function<void()>& part, int fd) {
    if (!BecomeUnprivileged()) {
        ::_exit(kNoUserStatus);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new CFailureForwarder(fd));
    // Failed assertions leave this at 0, as they travel through the pipe; only an exception
    // changes it.
    int nStatus = 0;
    try {
        part();
    } catch (...) {
        WriteAll(fd, "the part run without privileges raised an exception");
        nStatus = kFailedStatus;
    }
    // _exit does not flush the stdio buffers, so output of the part would be lost without this.
    std::fflush(stdout);
    std::fflush(stderr);
    // The copy of the test program must not go on to run the tests after this one.
    ::_exit(nStatus);
}

// Reads until every write end of the pipe is closed, then splits at the zero bytes: "a", 0, "b", 0
// gives two failures. A last text cut off before its zero byte is still kept.
std::vector<std::string> ReadFailures(int fd) {
    std::string strAll;
    char buffer[4096];
    for (;;) {
        const ssize_t nRead = ::read(fd, buffer, sizeof buffer);
        if (nRead < 0 && errno == EINTR) {
            continue;
        }
        if (nRead <= 0) {
            break;
        }
        strAll.append(buffer, static_cast<std::size_t>(nRead));
    }
    std::vector<std::string> failures;
    for (std::size_t nStart = 0; nStart < strAll.size();) {
        const std::size_t nEnd = strAll.find('\0', nStart);
        failures.push_back(strAll.substr(nStart, nEnd - nStart));
        nStart = nEnd == std::string::npos ? strAll.size() : nEnd + 1;
    }
    return failures;
}
} // namespace

bool RunUnprivileged(const std::function<void()>& part) {
    if (::geteuid() != 0) {
        part(); // permission bits hold for this process already
        return true;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "cannot make a pipe: " << std::strerror(errno);
        return true;
    }
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        RunInChild(part, fds[1]);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        ADD_FAILURE() << "cannot fork: " << std::strerror(errno);
        return true;
    }
    // Reads before waiting: a child with more failures than the pipe holds blocks in its write
    // until they are drained, and waiting first would hang both.
    const std::vector<std::string> failures = ReadFailures(fds[0]);
    ::close(fds[0]);
    int nStatus = 0;
    while (::waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) {
    }
    // False is kept for this case alone, where the part never ran; pipe and fork errors return
    // true because they are already reported as failures.
    if (WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == kNoUserStatus) {
        return false;
    }
    for (const std::string& strFailure : failures) {
        ADD_FAILURE() << "as user " << kUnprivilegedUser << ": " << strFailure;
    }
    if (!WIFEXITED(nStatus)) {
        ADD_FAILURE() << "the unprivileged child ended by signal " << WTERMSIG(nStatus);
    } else if (WEXITSTATUS(nStatus) != 0 && failures.empty()) {
        ADD_FAILURE() << "the unprivileged child exited with " << WEXITSTATUS(nStatus);
    }
    return true;
}
