/*
 * Makes a uniquely named folder below the system's temporary path and deletes its whole tree in
 * the destructor. The constructor either stores the path of a folder it has just created or
 * throws, so the destructor's RemoveTree never runs on an empty path.
 */
#include "ScratchFolder.h"

#include <windows.h>

#include <stdexcept>

namespace {
void RemoveTree(const std::string& strFolder) {
    WIN32_FIND_DATAA found;
    const HANDLE hFind = ::FindFirstFileA((strFolder + "\\*").c_str(), &found);
    if (hFind != INVALID_HANDLE_VALUE) {
        do {
            const std::string strName = found.cFileName;
            // Following either entry would recurse into this folder or its parent; continue still
            // runs FindNextFileA in the loop condition.
            if (strName == "." || strName == "..") {
                continue;
            }
            // The read-only attribute is cleared first, since DeleteFileA refuses a read-only
            // file.
            const std::string strPath = strFolder + "\\" + strName;
            ::SetFileAttributesA(strPath.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(strPath);
            } else {
                ::DeleteFileA(strPath.c_str());
            }
        } while (::FindNextFileA(hFind, &found));
        ::FindClose(hFind);
    }
    ::RemoveDirectoryA(strFolder.c_str());
}
} // namespace

CScratchFolder::CScratchFolder() {
    char szTemp[MAX_PATH];
    if (::GetTempPathA(MAX_PATH, szTemp) == 0) {
        throw std::runtime_error("no folder for temporary files");
    }
    for (unsigned nAttempt = 0;; ++nAttempt) {
        const std::string strPath =
            std::string(szTemp) + "presetconv-" + std::to_string(::GetCurrentProcessId()) + "-" +
            std::to_string(::GetTickCount()) + "-" + std::to_string(nAttempt);
        if (::CreateDirectoryA(strPath.c_str(), nullptr)) {
            m_strPath = strPath;
            return;
        }
        // Only a name clash earns another number; other errors would recur on each attempt.
        if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            throw std::runtime_error("cannot make " + strPath);
        }
    }
}

CScratchFolder::~CScratchFolder() {
    RemoveTree(m_strPath);
}

std::string CScratchFolder::Path(const char* lpszName) const {
    return m_strPath + "\\" + lpszName;
}
