#pragma once
// A folder of the fuzzing process's own, in memory where the system offers one (/dev/shm), so
// that each input can be a real file without wearing the disk: the tests' scratch folder, with
// what a long fuzzing run needs besides. Removed with its content when the object goes; a
// failure to write or read a file in it stops the process.

#include "support/TestFiles.h"

#include <set>
#include <string>
#include <vector>

class CScratchFolder {
public:
    CScratchFolder();

    std::string Path(const char* lpszName) const;
    // FALSE once something outside has removed the folder.
    bool IsThere() const;
    // The names in the folder.
    std::set<std::string> Entries() const;
    // Removes everything in the folder.
    void Clear() const;

    void WriteFile(const char* lpszName, const std::vector<unsigned char>& bytes) const;
    std::vector<unsigned char> ReadFile(const char* lpszName) const;

private:
    // Makes the folder again should a clean-up of the shared folder have removed it during a
    // long run.
    void Remake() const;

    CTempDir m_dir;
};
