#pragma once
// Standard error of this process, captured in a file while the object lives: where reports go
// when there is no message box.

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

class CStandardErrorCapture {
public:
    explicit CStandardErrorCapture(const std::string& strPath) : m_strPath(strPath) {
        std::fflush(stderr);
        m_nSaved = ::dup(STDERR_FILENO);
        const int fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~CStandardErrorCapture() { Restore(); }
    CStandardErrorCapture(const CStandardErrorCapture&) = delete;
    CStandardErrorCapture& operator=(const CStandardErrorCapture&) = delete;

    // What was written so far; the capture ends here.
    std::string Text() {
        Restore();
        std::ifstream file(m_strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    void Restore() {
        if (m_nSaved >= 0) {
            std::fflush(stderr);
            ::dup2(m_nSaved, STDERR_FILENO);
            ::close(m_nSaved);
            m_nSaved = -1;
        }
    }

    std::string m_strPath;
    int m_nSaved;
};
