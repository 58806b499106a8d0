#include "support/UnprivilegedCopy.h"

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Read and run by all, written by its owner: the folder and the copy.
constexpr fs::perms kOpenToAll = fs::perms::owner_all | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec;
} // namespace

CUnprivilegedCopy::CUnprivilegedCopy(const std::string& strProgram) : m_strPath(strProgram) {
    if (::geteuid() != 0) {
        return;
    }
    m_pFolder = std::make_unique<CTempDir>();
    fs::permissions(m_pFolder->Path(), kOpenToAll);
    m_strPath = m_pFolder->Path(fs::path(strProgram).filename().c_str());
    fs::copy_file(strProgram, m_strPath);
    fs::permissions(m_strPath, kOpenToAll);
}
