/*
 * Turns the files and folders a run is given, on the command line and in a list, into one ordered
 * list of jobs without duplicates. Each name goes through CollectInput, which sends a folder to
 * CollectFolder and a file to AddNamedFile; both end in AddInput, where a file already taken is
 * dropped. A relative folder travels along, and FolderOf joins it to the output folder. Inputs
 * that fail become messages in m_failures while the rest go on. Jobs point at folder strings they
 * do not own, so this object must outlive them.
 */
#include "BatchInputs.h"

#include "PathSpelling.h"
#include "PresetSearch.h"
#include "ProgressBar.h"

#include "frontend/Failure.h"
#include "frontend/PresetNames.h"
#include "frontend/ProductTable.h"

#include "platform/ToolHost.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {
const char* const kStandardInput = "-";
} // namespace

// Both arguments are held by reference and must outlive this object. The patterns are built once
// here, as they are tested against many paths.
CBatchInputs::CBatchInputs(const tagBATCH_OPTIONS& options, CPathSpelling& spelling)
    : m_options(options), m_spelling(spelling) {
    for (const std::string& strPattern : m_options.excludes) {
        m_excludes.emplace_back(strPattern);
    }
}

// Names from the command line come before those of the list, and the order counts: when a preset
// is reached twice, the first way to it settles its path and output folder. The Mac note waits for
// both, since each can add to its counts.
void CBatchInputs::Collect(CProgressBar& progress) {
    for (const std::string& strInput : m_options.inputs) {
        // An empty relative folder puts the outputs of a named file straight into the output
        // folder, whatever folder the file came from.
        CollectInput(strInput, fs::path(), progress);
    }
    if (!m_options.strFilesFrom.empty()) {
        CollectListed(progress);
    }
    const std::string strNote = CPresetNames::MacMetadataNote(m_nMacFiles, m_nMacFolders);
    if (!strNote.empty() && !m_options.bQuiet) {
        progress.Print(stdout, strNote);
    }
}

void CBatchInputs::CollectInput(const std::string& strInput, const fs::path& relativeFolder,
                                CProgressBar& progress) {
    const fs::path input = PathOf(strInput);
    // A file or folder named, or listed, is left out by the name of any folder on its path.
    for (const fs::path& part : input) {
        if (part != "." && part != ".." && part != input.root_path() &&
            CNamePattern::AnyExcludes(m_excludes, TextOf(part), TextOf(input))) {
            return;
        }
    }
    // The error code keeps a missing path from throwing, so it becomes one more failure in the
    // list. Links are followed: a link to a folder is searched as a folder, and one that leads
    // nowhere is reported as missing.
    std::error_code error;
    const fs::file_status status = fs::status(input, error);
    if (fs::is_directory(status)) {
        CollectFolder(input, relativeFolder, progress);
    } else if (fs::exists(status)) {
        AddNamedFile(strInput, relativeFolder, progress);
    } else {
        m_failures.push_back(
            CFailure(strInput, "no such file or folder", error ? error.message() : "").what());
    }
    // Taken from the jobs, so a preset named twice does not raise the number.
    progress.SetFound(static_cast<int>(m_jobs.size()));
}

void CBatchInputs::CollectListed(CProgressBar& progress) {
    const std::string& strList = m_options.strFilesFrom;
    std::string strNames;
    if (strList == kStandardInput) {
        strNames.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream list(PathOf(strList), std::ios::binary);
        if (!list) {
            m_failures.push_back(
                CFailure(strList, "the list of files cannot be read", std::strerror(errno)).what());
            return;
        }
        strNames.assign(std::istreambuf_iterator<char>(list), std::istreambuf_iterator<char>());
    }
    const char cEnd = m_options.bNull ? '\0' : '\n';
    const fs::path base = fs::absolute(PathOf(m_options.strBase.empty() ? "." : m_options.strBase))
                              .lexically_normal();
    // A last name without an end byte still counts: in "a\nb" the first turn takes "a" and moves
    // to 2, the second finds no end, takes "b" up to the size, 3, and moves to 4, which stops the
    // loop.
    for (std::size_t nStart = 0; nStart < strNames.size();) {
        std::size_t nEnd = strNames.find(cEnd, nStart);
        nEnd = nEnd == std::string::npos ? strNames.size() : nEnd;
        std::string strName = strNames.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (!m_options.bNull && !strName.empty() && strName.back() == '\r') {
            strName.pop_back(); // a list written on Windows
        }
        if (strName.empty()) {
            continue;
        }
        // Below the output folder, a listed file keeps its folder path, and a listed folder its
        // own, relative to the base.
        std::error_code error;
        const fs::path name = PathOf(strName);
        const fs::path place = fs::is_directory(name, error) ? name : name.parent_path();
        // Worked out on the spelling alone, without resolving links. With the base /work, the
        // listed file /work/drums/kick/a gives drums/kick, and /other/a gives ../other, which the
        // next test refuses.
        const fs::path relative = fs::absolute(place).lexically_normal().lexically_relative(base);
        // Without an output folder the outputs stay beside their sources, so a name outside the
        // base is accepted. An empty result means that no relative path exists, as between two
        // Windows drives.
        if (!m_options.strOutputDir.empty() &&
            (relative.empty() || *relative.begin() == fs::path(".."))) {
            m_failures.push_back(
                CFailure(strName, "it is not inside the base folder " + TextOf(base) + " (--base)",
                         "")
                    .what());
            continue;
        }
        CollectInput(strName, relative == fs::path(".") ? fs::path() : relative, progress);
    }
}

bool CBatchInputs::IsExcluded(const fs::path& path) const {
    return CNamePattern::AnyExcludes(m_excludes, TextOf(path.filename()), TextOf(path));
}

// CollectInput has already settled exclusion. The first test that fits decides: Mac metadata is
// only counted, and the two skips are printed even in a quiet run. Without --from, a file of
// unknown ending gets through and is taken as a preset.
void CBatchInputs::AddNamedFile(const std::string& strInput, const fs::path& relativeFolder,
                                CProgressBar& progress) {
    const fs::path file = PathOf(strInput);
    const std::string strName = TextOf(file.filename());
    if (CPresetNames::IsMacMetadataFile(strName)) {
        ++m_nMacFiles;
    } else if (CProductTable::FindByEnding(strName) != nullptr &&
               !CPresetNames::IsPresetName(strName)) {
        progress.Print(stdout, strInput + ": skipped: its name is an ending alone, with no name "
                                          "before it for its outputs");
    } else if (!IsSourceProduct(file)) {
        progress.Print(stdout, strInput + ": skipped: --from names other products");
    } else {
        // A named file may itself be a link, hence true: AddInput then resolves its full path.
        AddInput(file, true, FolderOf(file.parent_path(), relativeFolder));
    }
}

// The presets in the folder and the folders inside it; the output folder, when it lies inside,
// and what --exclude leaves out, are not searched.
void CBatchInputs::CollectFolder(const fs::path& folder, const fs::path& relativeFolder,
                                 CProgressBar& progress) {
    const CPresetSearch::tagRESULT found = CPresetSearch::Find(
        folder, PathOf(m_options.strOutputDir),
        [this](const fs::path& file) { return !IsExcluded(file) && IsSourceProduct(file); },
        [this](const fs::path& subfolder) { return !IsExcluded(subfolder); });
    m_failures.insert(m_failures.end(), found.failures.begin(), found.failures.end());
    m_nMacFiles += found.nMacFiles;
    m_nMacFolders += found.nMacFolders;
    if (!m_options.bQuiet) {
        for (const std::string& strSkip : found.skips) {
            progress.Print(stdout, strSkip);
        }
    }
    // The files come folder by folder: each folder's paths are found once.
    std::vector<tagFOLDER> folders(found.folders.size(), tagFOLDER{nullptr, nullptr});
    for (const CPresetSearch::tagFOUND& file : found.files) {
        tagFOLDER& where = folders[file.nFolder];
        // A null pointer marks a folder not resolved yet; its first file fills the slot, and later
        // files reuse it.
        if (where.pFolder == nullptr) {
            // For the folder lib with the relative folder packs/lib, a preset in lib/bass gets
            // packs/lib/bass, so the tree is repeated below the output folder.
            const fs::path& parent = found.folders[file.nFolder];
            where = FolderOf(
                parent, (relativeFolder / parent.lexically_relative(folder)).lexically_normal());
        }
        AddInput(found.FileOf(file), file.bMaybeLink, where);
    }
}

bool CBatchInputs::IsSourceProduct(const fs::path& file) const {
    if (m_options.sources.empty()) {
        return true;
    }
    // With --from, a name whose ending belongs to no product is refused.
    const tagPRODUCT_ROW* pRow = CProductTable::FindByEnding(TextOf(file.filename()));
    return pRow != nullptr && std::find(m_options.sources.begin(), m_options.sources.end(),
                                        pRow->nProduct) != m_options.sources.end();
}

CBatchInputs::tagFOLDER CBatchInputs::FolderOf(const fs::path& folder,
                                               const fs::path& relativeFolder) {
    const std::string strOutputFolder =
        m_options.strOutputDir.empty()
            ? TextOf(folder)
            : TextOf((PathOf(m_options.strOutputDir) / relativeFolder).lexically_normal());
    // The set gives equal folders one string, and its elements do not move as it grows, so the
    // pointer stays good for as long as this object lives.
    return {&m_spelling.CanonicalFolder(folder), &*m_outputFolders.insert(strOutputFolder).first};
}

void CBatchInputs::AddInput(const fs::path& file, bool bMaybeLink, const tagFOLDER& folder) {
    // The key stands for the file, not for the spelling the user chose. A possible link is
    // resolved in full; for other files the folder's canonical path plus the name is enough, which
    // spares resolving each one.
    const std::string strCanonical =
        NameKey(bMaybeLink ? CPathSpelling::Canonical(file)
                           : TextOf(PathOf(*folder.pFolder) / file.filename()));
    if (!m_paths.emplace(strCanonical).second) {
        return; // named twice: converted once
    }
    m_jobs.push_back({TextOf(file), folder.pFolder, folder.pOutputFolder});
}
