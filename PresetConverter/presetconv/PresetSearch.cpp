#include "PresetSearch.h"

#include "frontend/Failure.h"
#include "frontend/PresetNames.h"
#include "frontend/ProductTable.h"
#include "platform/File.h"
#include "platform/FolderListing.h"
#include "platform/ToolHost.h"

#include <algorithm>
#include <map>
#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {
// One search: the folders searched, by the file each is, and what was found.
class CSearch {
public:
    CSearch(const fs::path& skip, const std::function<bool(const fs::path&)>& takes,
            const std::function<bool(const fs::path&)>& enters)
        : m_takes(takes), m_enters(enters) {
        CPathStatus status;
        if (!skip.empty() && Status(skip, status) && status.m_bDirectory) {
            m_skip = status.m_identity;
            m_bSkip = true;
        }
    }

    void Search(const fs::path& folder) {
        CPathStatus status;
        if (Status(folder, status)) {
            m_searched.insert(status.m_identity);
        }
        // Each folder's entries are taken in name order, a folder inside it where its name
        // comes: so the files come in the order of their paths.
        SearchFolder(folder);
        if (m_bLinkedFile) {
            TakeEachFileOnce();
        }
    }

    CPresetSearch::tagRESULT& Result() { return m_result; }

private:
    static bool Status(const fs::path& path, CPathStatus& status) {
        CFile::GetStatus(TextOf(path).c_str(), status);
        return status.m_lOsError == 0 && status.m_bExists;
    }

    void Skip(const fs::path& path, const std::string& strWhy) {
        m_result.skips.push_back(TextOf(path) + ": skipped: " + strWhy);
    }

    // The folder's index among the result's, from when a file of it is taken.
    struct tagFOLDER {
        const fs::path& path;
        std::size_t nIndex;
    };
    static constexpr std::size_t kNotYet = static_cast<std::size_t>(-1);

    void SearchFolder(const fs::path& folder) {
        tagFOLDER where{folder, kNotYet};
        std::vector<CFolderListing::tagENTRY> entries;
        std::string strReason;
        if (!CFolderListing::Read(folder, entries, strReason)) {
            m_result.failures.push_back(
                CFailure(TextOf(folder), "the folder cannot be searched", strReason).what());
        }
        // In name order, so that of two ways to one folder the first by name is the one taken.
        std::sort(entries.begin(), entries.end(),
                  [](const CFolderListing::tagENTRY& a, const CFolderListing::tagENTRY& b) {
                      return a.name.native() < b.name.native();
                  });
        for (const CFolderListing::tagENTRY& entry : entries) {
            if (entry.bFile) {
                Take(where, entry.name, false);
            } else if (entry.bFolder && CPresetNames::IsMacMetadataFolder(TextOf(entry.name))) {
                ++m_result.nMacFolders;
            } else if (entry.bFolder && (!m_enters || m_enters(folder / entry.name))) {
                Enter(folder / entry.name, false);
            } else if (entry.bLink) {
                FollowLink(where, entry.name);
            }
        }
    }

    void FollowLink(tagFOLDER& where, const fs::path& name) {
        const fs::path link = where.path / name;
        CPathStatus status;
        Status(link, status);
        if (status.m_lOsError != 0) {
            m_result.failures.push_back(
                CFailure(TextOf(link), "the link cannot be followed",
                         std::error_code(status.m_lOsError, std::system_category()).message())
                    .what());
        } else if (!status.m_bExists) {
            Skip(link, "the link leads to nothing");
        } else if (status.m_bDirectory) {
            if (!m_enters || m_enters(link)) {
                Enter(link, true);
            }
        } else {
            Take(where, name, true);
        }
    }

    void Enter(const fs::path& folder, bool bLink) {
        CPathStatus status;
        if (!Status(folder, status)) {
            SearchFolder(folder); // what cannot be asked about is said by the listing
            return;
        }
        const CFileIdentity key = status.m_identity;
        if (m_bSkip && key == m_skip) {
            return; // the output folder
        }
        if (!m_searched.insert(key).second) {
            if (bLink) {
                Skip(folder, "the folder it leads to is searched already");
            }
            return;
        }
        SearchFolder(folder);
    }

    void Take(tagFOLDER& where, const fs::path& name, bool bLink) {
        const CPresetNames::Kind nKind = CPresetNames::KindInFolder(TextOf(name));
        if (nKind == CPresetNames::kMacMetadata) {
            ++m_result.nMacFiles;
            return;
        }
        if (nKind == CPresetNames::kPreset && (!m_takes || m_takes(where.path / name))) {
            if (where.nIndex == kNotYet) {
                where.nIndex = m_result.folders.size();
                m_result.folders.push_back(where.path);
            }
            m_result.files.push_back({where.nIndex, name.native(), bLink});
            m_bLinkedFile = m_bLinkedFile || bLink;
        }
    }

    // A file reached by a link and by another path is taken once: by a path that is no link
    // where there is one, otherwise by the first in name order.
    void TakeEachFileOnce() {
        std::vector<CPresetSearch::tagFOUND>& files = m_result.files;
        std::map<CFileIdentity, std::size_t> taken; // the file, and which of files takes it
        std::vector<bool> dropped(files.size(), false);
        for (std::size_t i = 0; i < files.size(); ++i) {
            CPathStatus status;
            if (!Status(m_result.FileOf(files[i]), status)) {
                continue; // the reader says what is wrong with it
            }
            const auto [it, bNew] = taken.emplace(status.m_identity, i);
            if (bNew || (!files[it->second].bMaybeLink && !files[i].bMaybeLink)) {
                continue; // hard links are files of their own names
            }
            std::size_t nDropped = i;
            if (files[it->second].bMaybeLink && !files[i].bMaybeLink) {
                nDropped = it->second;
                it->second = i;
            }
            dropped[nDropped] = true;
            Skip(m_result.FileOf(files[nDropped]),
                 "the same file as " + TextOf(m_result.FileOf(files[it->second])));
        }
        std::vector<CPresetSearch::tagFOUND> kept;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!dropped[i]) {
                kept.push_back(std::move(files[i]));
            }
        }
        files = std::move(kept);
    }

    std::function<bool(const fs::path&)> m_takes;
    std::function<bool(const fs::path&)> m_enters;
    CFileIdentity m_skip;
    bool m_bSkip = false;
    bool m_bLinkedFile = false; // a file was reached by a link
    std::set<CFileIdentity> m_searched;
    CPresetSearch::tagRESULT m_result;
};
} // namespace

CPresetSearch::tagRESULT CPresetSearch::Find(const fs::path& folder, const fs::path& skip,
                                             const std::function<bool(const fs::path&)>& takes,
                                             const std::function<bool(const fs::path&)>& enters) {
    CSearch search(skip, takes, enters);
    search.Search(folder);
    return std::move(search.Result());
}
