#pragma once
#include "BatchOptions.h"

#include "frontend/BatchPlan.h"
#include "frontend/OutputRecord.h"

#include "platform/Types.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CDigest;
class CPresetSource;

// The writers of a run of presetconv convert: the outputs decided to be written, each folder
// made once below the output folder, an old file kept as NAME~ before it is replaced, and no
// more tried once the disk is full, nor in a folder or on a file system that refused once.
// Outputs are written on several threads at once; folders are made on the one that decides.
class COutputWriting {
public:
    using tagOUTPUT = CBatchPlan::tagOUTPUT;

    explicit COutputWriting(const tagBATCH_OPTIONS& options) : m_options(options) {}
    COutputWriting(const COutputWriting&) = delete;
    COutputWriting& operator=(const COutputWriting&) = delete;

    // The output's folder, below the output folder, when the run writes; the dry run tells
    // whether it could be made. A folder that cannot be made is written no more into.
    // strFolder is the folder's canonical path.
    void MakeFolder(tagOUTPUT& output, const std::string& strFolder);
    // Whether the folder, or its file system, took no writing before.
    bool IsUnwritable(const std::string& strFolder);
    // Whether a write failed for a full disk: no more are tried.
    bool IsDiskFull() const { return m_bDiskFull; }
    // Writes the source's outputs decided to be written into their folder (canonical), none
    // once the disk is full, and names in recorded each output written, and each that the
    // record is to learn, with the source as the record names it and its stamp as it was read,
    // where that is known.
    void Write(const CPresetSource& source, std::vector<tagOUTPUT>& outputs,
               const std::string& strFolder, const std::string& strSourceAsRecorded,
               const COutputRecord::tagSTAMP* pSourceStamp,
               std::vector<COutputRecord::tagENTRY>& recorded);

private:
    // Takes note of an output's failure that says its folder or its file system takes no
    // writing, which is then said once, of it, and no more output is tried there.
    void NoteUnwritable(tagOUTPUT& output, const std::string& strFolder);
    ULONGLONG VolumeOf(const std::string& strFolder);
    // Keeps the file at the output's path as NAME~ (NAME.~N~ when that is taken), before it is
    // replaced; a failure makes the output failed.
    bool KeepOld(tagOUTPUT& output);
    // Where the old file at a path is kept, or would be: the first free NAME~ or NAME.~N~.
    static std::string BackupOf(const std::string& strPath);

    const tagBATCH_OPTIONS& m_options;
    std::set<std::string> m_madeFolders; // output folders made, each asked for once
    std::atomic<bool> m_bDiskFull{false};
    // Folders (canonical) and file systems (by volume) that took no writing: no more is tried.
    std::mutex m_unwritableMutex;
    std::set<std::string> m_unwritableFolders;
    std::set<ULONGLONG> m_readOnlyVolumes;
    std::map<std::string, ULONGLONG> m_folderVolumes;
    std::atomic<bool> m_bAnyUnwritable{false};
};
