#pragma once
#include "BatchOptions.h"
#include "NamePattern.h"

#include "frontend/Digest.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

class CPathSpelling;
class CProgressBar;

// The presets of a run of presetconv convert: the files and folders named and listed, searched
// in order, each preset found once, with the folder its outputs go into; what is left out or
// passed over is said as it is found.
class CBatchInputs {
public:
    // A preset found, for the whole run.
    struct tagJOB {
        std::string strPath;              // as the user names it
        const std::string* pFolder;       // its folder's canonical path
        const std::string* pOutputFolder; // where its outputs go
    };

    CBatchInputs(const tagBATCH_OPTIONS& options, CPathSpelling& spelling);
    CBatchInputs(const CBatchInputs&) = delete;
    CBatchInputs& operator=(const CBatchInputs&) = delete;

    void Collect(CProgressBar& progress);
    const std::vector<tagJOB>& GetJobs() const { return m_jobs; }
    // Inputs that are neither a file nor a folder, or that cannot be searched or listed.
    const std::vector<std::string>& GetFailures() const { return m_failures; }
    // The name keys of the canonical paths of the run's presets.
    const CDigestSet& GetPaths() const { return m_paths; }

private:
    // What the presets of one folder share: its canonical path and where their outputs go.
    struct tagFOLDER {
        const std::string* pFolder;
        const std::string* pOutputFolder;
    };

    // A file or folder named, whose outputs go below the output folder in the relative folder.
    void CollectInput(const std::string& strInput, const std::filesystem::path& relativeFolder,
                      CProgressBar& progress);
    // The files and folders of --files-from's list.
    void CollectListed(CProgressBar& progress);
    void CollectFolder(const std::filesystem::path& folder,
                       const std::filesystem::path& relativeFolder, CProgressBar& progress);
    // A file named on the command line or listed, taken as a preset unless its name says it is
    // none.
    void AddNamedFile(const std::string& strInput, const std::filesystem::path& relativeFolder,
                      CProgressBar& progress);
    // Whether --exclude leaves out the file or folder.
    bool IsExcluded(const std::filesystem::path& path) const;
    // Whether --from lets the run read the file, by its name, as a source.
    bool IsSourceProduct(const std::filesystem::path& file) const;
    // A folder of presets, whose outputs go into the output folder, below it the relative
    // folder.
    tagFOLDER FolderOf(const std::filesystem::path& folder,
                       const std::filesystem::path& relativeFolder);
    // A file of the folder, and whether it may be a link (otherwise its canonical path is its
    // folder's and its name).
    void AddInput(const std::filesystem::path& file, bool bMaybeLink, const tagFOLDER& folder);

    const tagBATCH_OPTIONS& m_options;
    CPathSpelling& m_spelling;
    std::vector<CNamePattern> m_excludes;
    std::vector<tagJOB> m_jobs;
    std::vector<std::string> m_failures;
    int m_nMacFiles = 0; // passed over, as CPresetSearch counts them
    int m_nMacFolders = 0;
    CDigestSet m_paths;
    std::set<std::string> m_outputFolders;
};
