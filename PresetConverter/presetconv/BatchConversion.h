#pragma once
#include "frontend/BatchPlan.h"
#include "frontend/PresetSource.h"

#include "NamePattern.h"
#include "OutputRecords.h"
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
#include <unordered_map>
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
    bool bReplaceOthers = false; // files presetconv did not make too, each kept beside as NAME~
    bool bDryRun = false;
    bool bExplain = false;
    bool bQuiet = false;
    std::string strFilesFrom; // a list of more files and folders; "-": standard input
    bool bNull = false;       // its names end with a NUL byte, not a line's end
    std::string strBase;      // what listed names keep their folders relative to (default: .)
    std::vector<std::string> excludes; // --exclude: the patterns of what is left out
};

// presetconv convert: many presets to many products. The presets are found first; then, piece
// by piece (a bounded number of presets, never parting the presets of one sound), they are
// read in parallel, every output is decided in order by the run's plan and, as soon as it is,
// written by the converter's writer on the other threads, and reported. The report comes in the
// order of the presets, whatever the order of the work; of a piece done only its counts stay, and
// what the plan keeps.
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

    // A preset found, for the whole run.
    struct tagJOB {
        std::string strPath;              // as the user names it
        const std::string* pFolder;       // its folder's canonical path
        const std::string* pOutputFolder; // where its outputs go
    };
    // What the presets of one folder share: its canonical path and where their outputs go.
    struct tagFOLDER {
        const std::string* pFolder;
        const std::string* pOutputFolder;
    };

    // The presets of one piece, read, decided and written together.
    struct tagPIECE {
        std::size_t nFirst = 0; // the index of its first preset among the run's
        std::vector<CBatchPlan::tagPRESET> presets;
        std::vector<std::string> outputStems; // their outputs' paths but for the extension
        // The same in their folders' canonical paths, found when the first output is decided.
        std::vector<std::string> canonicalStems;
        std::vector<const std::string*> recordFolders; // their outputs' folders, canonical
        // The records of their outputs' folders and of their own, read before the piece is.
        std::vector<const COutputRecord*> outputRecords;
        std::vector<const COutputRecord*> sourceRecords;
        std::vector<std::string> sourcesAsRecorded; // each as its outputs' record names it
        // The entries each one's outputs add to their folder's record, once they are written.
        std::vector<std::vector<COutputRecord::tagENTRY>> recorded;
        std::vector<std::unique_ptr<CPresetSource>> sources;
        // Where each one's outputs go and what is there, found as it is read, taken in turn by
        // the plan.
        std::vector<std::vector<CBatchPlan::tagPLACE>> places;
        std::vector<char> newFolders;      // each one's output folder was not there at the start
        std::vector<std::string> failures; // a source that could not be read
        std::vector<std::vector<tagOUTPUT>> outputs;
        std::vector<char> done;
    };

    void CollectInputs(CProgressBar& progress);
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
    // A folder of presets, whose outputs go into the output folder, below it the relative
    // folder.
    tagFOLDER FolderOf(const std::filesystem::path& folder,
                       const std::filesystem::path& relativeFolder);
    // A file of the folder, and whether it may be a link (otherwise its canonical path is its
    // folder's and its name).
    void AddInput(const std::filesystem::path& file, bool bMaybeLink, const tagFOLDER& folder);
    // Whether --from lets the run read the file, by its name, as a source.
    bool IsSourceProduct(const std::filesystem::path& file) const;
    // Where the pieces end: after a bounded number of presets, where no sound goes on.
    std::vector<std::size_t> PieceEnds();
    // The job as the plan takes it, without its source.
    CBatchPlan::tagPRESET PresetOf(const tagJOB& job) const;
    // Its folder and stem, as the run compares paths.
    static std::string SoundOf(const tagJOB& job);
    // Whether the file is a preset of a piece after the one being decided.
    bool IsLater(const CFileIdentity& identity);
    // Where the output of the piece's preset i in a product goes, what is there, its name key,
    // and what the record of its folder says of it.
    CBatchPlan::tagPLACE Locate(tagPIECE& piece, std::size_t i, const tagPRODUCT_ROW& row);
    // What the record of the output's folder says of the file at the place, and the digest of
    // that file where only its bytes can tell.
    void ReadRecord(tagPIECE& piece, std::size_t i, int nProduct, CBatchPlan::tagPLACE& place);
    // Which of the piece's output folders (each preset's, in folders) are not there yet.
    static void FindNewFolders(tagPIECE& piece, const std::vector<const std::string*>& folders);
    // Reads the records of the piece's folders, each once, on the threads, and takes each
    // preset's.
    void ReadRecords(tagPIECE& piece);
    // What the record of the preset's own folder says of its file.
    static void ReadRecordOfSource(const tagPIECE& piece, std::size_t i,
                                   CBatchPlan::tagPRESET& preset);
    // The canonical path of the folder the job's outputs go into.
    const std::string& OutputFolderOf(const tagJOB& job);
    // The folder of a source as the record of a folder names it, relative to the folder: empty
    // for the folder itself, otherwise with a '/' after it.
    static std::string SourceFolderAsRecorded(const std::string& strSourceFolder,
                                              const std::string& strFolder);
    // Takes for the path, which names no file, the name of a file in its folder that differs
    // from its own in letter case alone, when there is one; whether it did. Each folder is
    // listed once, by Listed, which the threads may ask at once.
    bool Respell(std::string& strPath);
    // The names in the folder of a path, and the path's own name.
    using Spellings = std::map<std::string, std::vector<std::string>>;
    const Spellings& Listed(const std::string& strPath, std::string& strName);
    bool PrepareOutputFolder();
    // Reads, decides, writes and reports the presets of the run from nFirst to nEnd.
    void RunPiece(CBatchPlan& plan, std::size_t nFirst, std::size_t nEnd, CProgressBar& progress);
    // The output's folder, below the output folder, when the run writes; the dry run tells
    // whether it could be made. A folder that cannot be made is written no more into.
    void MakeFolder(tagOUTPUT& output, const std::string& strFolder);
    // Whether the folder, or its file system, took no writing before.
    bool IsUnwritable(const std::string& strFolder);
    // Takes note of an output's failure that says its folder or its file system takes no
    // writing, which is then said once, of it, and no more output is tried there.
    void NoteUnwritable(tagOUTPUT& output, const std::string& strFolder);
    ULONGLONG VolumeOf(const std::string& strFolder);
    // Writes the piece's preset i's outputs decided to be written, none once the disk is full,
    // and names in the record each output written, and each that it is to learn.
    void WriteOutputs(tagPIECE& piece, std::size_t i);
    // Keeps the file at the output's path as NAME~ (NAME.~N~ when that is taken), before it is
    // replaced; a failure makes the output failed.
    bool KeepOld(tagOUTPUT& output);
    // Where the old file at a path is kept, or would be: the first free NAME~ or NAME.~N~.
    static std::string BackupOf(const std::string& strPath);
    // Records an output as the job's, as the file at its path is now, with its bytes' digest.
    static void Record(tagPIECE& piece, std::size_t i, const tagOUTPUT& output,
                       const CDigest& digest);
    // Writes the records of the folders whose last preset is before nEnd.
    void FinishFolders(std::size_t nEnd, CProgressBar& progress);
    void SayRecordProblems(CProgressBar& progress);
    // Counts the outcomes of the piece's preset i and says them.
    std::vector<tagLINE> Report(const tagPIECE& piece, std::size_t i);
    int Summarise() const;
    // Work for each index below nCount, on up to nJobs threads.
    void RunParallel(std::size_t nCount, const std::function<void(std::size_t)>& work) const;
    // The threads for nCount pieces of work: nJobs, at most one a piece.
    std::size_t Threads(std::size_t nCount) const;

    // A path as this run compares paths: absolute, without "." and "..", links resolved as
    // far as the path exists; its name key (NameKey) is what the run's maps hold.
    static std::string Canonical(const std::filesystem::path& path);
    // The canonical path of a folder, found once per folder.
    const std::string& CanonicalFolder(const std::filesystem::path& folder);

    tagBATCH_OPTIONS m_options;
    std::vector<CNamePattern> m_excludes;
    std::size_t m_nPieceSize;
    std::vector<tagJOB> m_jobs;
    std::vector<std::string> m_inputFailures; // inputs that are neither a file nor a folder
    COutputRecords m_records;
    // The folders whose records the run reads or writes, each by the index of its last preset,
    // in that order, and how many of them are finished.
    std::vector<std::pair<std::size_t, std::string>> m_recordFolders;
    std::size_t m_nFinishedFolders = 0;
    int m_nMacFiles = 0; // passed over, as CPresetSearch counts them
    int m_nMacFolders = 0;
    CDigestSet m_inputPaths; // canonical paths of the run's presets
    std::set<std::string> m_outputFolders;
    std::map<std::string, std::string> m_canonicalFolders;
    std::set<std::string> m_madeFolders; // output folders made, each asked for once
    // For each output folder, the names of its entries by their lower-case form, in name order.
    std::map<std::string, Spellings> m_folderNames;
    std::mutex m_folderNamesMutex;
    std::size_t m_nPieceEnd = 0; // of the piece being decided
    using FileIndex = std::unordered_map<CFileIdentity, std::size_t, CFileIdentity::Hash>;
    // The index of each preset of the run by its file, once a piece asks (IsLater).
    std::unique_ptr<FileIndex> m_pFileIndex;
    std::mutex m_mutex;
    int m_nPresets = 0; // read as sources
    int m_nReadFailures = 0;
    int m_nWritten = 0;
    int m_nReplaced = 0;
    int m_nUpdated = 0;
    int m_nCopies = 0;         // presets passed over as the tool's own copies
    int m_nRecordFailures = 0; // records that could not be written
    int m_nSkipped = 0;
    int m_nUpToDate = 0;
    int m_nSettled = 0;
    int m_nFailed = 0;
    int m_nNotTried = 0;                  // to be written when the disk was full
    std::atomic<bool> m_bDiskFull{false}; // a write failed for it: no more are tried
    // Folders (canonical) and file systems (by volume) that took no writing: no more is tried.
    std::mutex m_unwritableMutex;
    std::set<std::string> m_unwritableFolders;
    std::set<ULONGLONG> m_readOnlyVolumes;
    std::map<std::string, ULONGLONG> m_folderVolumes;
    std::atomic<bool> m_bAnyUnwritable{false};
    int m_nNotWritable = 0;               // not tried there, or after the first said failed
    std::set<std::string> m_saidRefusals; // where no writing is taken, said
    bool m_bReadOnlySaid = false;
    bool m_bFolderSaid = false;
    bool m_bDiskFullSaid = false;
    int m_nDone = 0; // presets through their piece
};
