#pragma once
#include "frontend/BatchPlan.h"
#include "frontend/PresetSource.h"

#include "ProgressBar.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct tagBATCH_OPTIONS {
    std::vector<std::string> inputs; // files and folders
    std::vector<int> targets;        // products, when not all of them
    bool bAllTargets = false;        // every product but the source's own
    std::vector<int> sources;        // --from: the products read as sources; empty: all
    std::string strOutputDir;        // empty: beside each source
    int nJobs = 1;
    bool bForce = false;
    bool bDryRun = false;
    bool bExplain = false;
    bool bQuiet = false;
};

// presetconv convert: many presets to many products. The presets are read first, then every
// output is decided by the run's plan, then the outputs are written, in parallel, by the
// converter's writer. The report comes in the order of the presets, whatever the order of the
// work.
class CBatchConversion {
public:
    explicit CBatchConversion(tagBATCH_OPTIONS options);
    CBatchConversion(const CBatchConversion&) = delete;
    CBatchConversion& operator=(const CBatchConversion&) = delete;

    // Returns the exit status.
    int Run();

private:
    using tagOUTPUT = CBatchPlan::tagOUTPUT;

    // One line of the report, without its newline, for standard output or standard error.
    struct tagLINE {
        std::FILE* pStream;
        std::string strText;
    };

    struct tagJOB {
        CBatchPlan::tagPRESET preset; // its path, its file's and its sound's name keys
        std::string strOutputStem;    // its outputs' path but for the extension
        // The same in its folder's canonical path, found when the first output is decided.
        std::string strCanonicalStem;
        std::unique_ptr<CPresetSource> pSource;
        std::string strFailure; // the source could not be read
        std::vector<tagOUTPUT> outputs;
        bool bDone = false;
    };

    void CollectInputs(CProgressBar& progress);
    void CollectFolder(const std::filesystem::path& folder, CProgressBar& progress);
    // A file, and whether it may be a link (otherwise its canonical path is its folder's and
    // its name); its outputs go into the output folder, below it the relative folder.
    void AddInput(const std::filesystem::path& file, bool bMaybeLink,
                  const std::filesystem::path& relativeFolder);
    // Whether --from lets the run read the file as a source.
    bool IsSourceProduct(const std::filesystem::path& file) const;
    // Where the job's output in a product goes, what is there, and its name key.
    CBatchPlan::tagPLACE Locate(tagJOB& job, const tagPRODUCT_ROW& row);
    // Takes for the path, which names no file, the name of a file in its folder that differs
    // from its own in letter case alone, when there is one; whether it did. Each folder is
    // listed once.
    bool Respell(std::string& strPath);
    bool PrepareOutputFolder();
    void PlanOutputs();
    void MakeFolder(tagOUTPUT& output);
    // Writes the job's outputs, none once the disk is full.
    void WriteOutputs(tagJOB& job);
    // Counts the job's outcomes and says them.
    std::vector<tagLINE> Report(const tagJOB& job);
    int Summarise() const;
    void RunParallel(const std::function<void(tagJOB&)>& work,
                     const std::function<void(tagJOB&)>& done);

    // A path as this run compares paths: absolute, without "." and "..", links resolved as
    // far as the path exists; its name key (NameKey) is what the run's maps hold.
    static std::string Canonical(const std::filesystem::path& path);
    // The canonical path of a folder, found once per folder.
    const std::string& CanonicalFolder(const std::filesystem::path& folder);

    tagBATCH_OPTIONS m_options;
    std::vector<tagJOB> m_jobs;
    std::vector<std::string> m_inputFailures; // inputs that are neither a file nor a folder
    std::set<std::string> m_inputPaths;       // canonical paths of the run's presets
    std::map<std::string, std::string> m_canonicalFolders;
    std::set<std::string> m_madeFolders; // output folders made, each asked for once
    // For each output folder, the names of its entries by their lower-case form, in name order.
    std::map<std::string, std::map<std::string, std::vector<std::string>>> m_folderNames;
    std::mutex m_mutex;
    int m_nPresets = 0; // read as sources
    int m_nReadFailures = 0;
    int m_nWritten = 0;
    int m_nReplaced = 0;
    int m_nSkipped = 0;
    int m_nUpToDate = 0;
    int m_nSettled = 0;
    int m_nFailed = 0;
    int m_nNotTried = 0;                  // to be written when the disk was full
    std::atomic<bool> m_bDiskFull{false}; // a write failed for it: no more are tried
    bool m_bDiskFullSaid = false;
};
