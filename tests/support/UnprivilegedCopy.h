#pragma once
// A program of the build that the unprivileged user of RunUnprivileged can run: a build inside a
// folder only its owner may enter (a checkout in a home folder of mode 0700) is out of that
// user's reach. When the tests have privileges, the program is copied into a folder of its own
// under the folder for temporary files, open to all, and removed with it; otherwise this process
// is that user already, and the program is run where it is.
//
//   const CUnprivilegedCopy tool(ToolPath());
//   RunUnprivileged([&] { RunProgram(tool.Path(), {"check", "lib"}, dir.Path()); }, {tool.Path()});
//
// POSIX only.

#include "support/TestFiles.h"

#include <memory>
#include <string>

class CUnprivilegedCopy {
public:
    explicit CUnprivilegedCopy(const std::string& strProgram);

    // The program to run; pass it to RunUnprivileged as a path the part needs.
    const std::string& Path() const { return m_strPath; }

private:
    std::unique_ptr<CTempDir> m_pFolder;
    std::string m_strPath;
};
