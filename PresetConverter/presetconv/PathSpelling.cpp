#include "PathSpelling.h"

#include "platform/FolderListing.h"
#include "platform/String.h"
#include "platform/ToolHost.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// ASCII letters lower-cased, as the system's extension table compares endings.
std::string LowerCase(const std::string& strText) {
    CString text(strText.c_str());
    return text.MakeLower().GetString();
}
} // namespace

std::string CPathSpelling::Canonical(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error) {
        canonical = fs::absolute(path, error).lexically_normal();
    }
    return TextOf(canonical);
}

const std::string& CPathSpelling::CanonicalFolder(const fs::path& folder) {
    const std::string strFolder = folder.empty() ? std::string(".") : TextOf(folder);
    auto it = m_canonicalFolders.find(strFolder);
    if (it == m_canonicalFolders.end()) {
        it = m_canonicalFolders.emplace(strFolder, Canonical(strFolder)).first;
    }
    return it->second;
}

std::string CPathSpelling::NameOf(const std::string& strPath) {
    const std::size_t nSeparator = strPath.find_last_of(
        std::string(1, static_cast<char>(fs::path::preferred_separator)) + "/");
    return nSeparator == std::string::npos ? strPath : strPath.substr(nSeparator + 1);
}

std::string CPathSpelling::FolderAsRecorded(const std::string& strSourceFolder,
                                            const std::string& strFolder) {
    if (strSourceFolder == strFolder) {
        return std::string();
    }
    const fs::path source = PathOf(strSourceFolder);
    const fs::path relative = source.lexically_relative(PathOf(strFolder));
    std::string strRelative = TextOf(relative.empty() ? source : relative);
    // The record's names take '/' on every system, so that a library keeps it when it moves.
    std::replace(strRelative.begin(), strRelative.end(),
                 static_cast<char>(fs::path::preferred_separator), '/');
    return strRelative + "/";
}

bool CPathSpelling::Respell(std::string& strPath) {
    std::string strName;
    const Spellings& names = Listed(strPath, strName);
    if (names.empty()) {
        return false; // a folder still to be made, as under a new output folder
    }
    const auto spellings = names.find(LowerCase(strName));
    if (spellings == names.end()) {
        return false;
    }
    strPath.replace(strPath.size() - strName.size(), strName.size(), spellings->second.front());
    return true;
}

const CPathSpelling::Spellings& CPathSpelling::Listed(const std::string& strPath,
                                                      std::string& strName) {
    const std::size_t nSeparator = strPath.rfind(static_cast<char>(fs::path::preferred_separator));
    const std::string strFolder = nSeparator == std::string::npos ? std::string(".")
                                  : nSeparator == 0               ? strPath.substr(0, 1)
                                                                  : strPath.substr(0, nSeparator);
    strName = nSeparator == std::string::npos ? strPath : strPath.substr(nSeparator + 1);
    // A folder is listed by the first thread that asks; the others wait for it. What is listed
    // stays where it is, so its names are read without the lock.
    const std::lock_guard<std::mutex> lock(m_folderNamesMutex);
    auto found = m_folderNames.find(strFolder);
    if (found == m_folderNames.end()) {
        std::vector<CFolderListing::tagENTRY> entries;
        std::string strReason; // a folder that cannot be listed holds no name to take
        CFolderListing::Read(PathOf(strFolder), entries, strReason);
        Spellings names;
        for (const CFolderListing::tagENTRY& entry : entries) {
            const std::string strEntry = TextOf(entry.name);
            names[LowerCase(strEntry)].push_back(strEntry);
        }
        for (auto& [strLower, spellings] : names) {
            std::sort(spellings.begin(), spellings.end());
        }
        found = m_folderNames.emplace(strFolder, std::move(names)).first;
    }
    return found->second;
}
