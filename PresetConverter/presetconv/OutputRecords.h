#pragma once
#include "frontend/Digest.h"
#include "frontend/OutputRecord.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

// The records of the tool's outputs (COutputRecord) in the folders a run reads and writes, each
// read from its file in the folder once, and written back with what the run adds to it. A
// record is written whole in one step, after the outputs it names are in place, and merged
// first with what another run wrote there meanwhile: a run killed at any moment leaves each
// output named as it is, or not named. A record that cannot be used is said once and taken for
// none; another program's file of its name, or a newer tool's record, is never replaced.
class COutputRecords {
public:
    // The record of a folder, by its canonical path, read once; strShown is the folder as the
    // user names it, for what is said of the record. Safe from any thread; what it returns
    // stays as it is until the folder is finished.
    const COutputRecord& Of(const std::string& strFolder, const std::string& strShown);
    // What was found wrong with the records since the last call, in the tool's words.
    std::vector<std::string> TakeProblems();
    // Names outputs in their folder's record, from the folder's finishing on. Safe from any
    // thread, with the outputs of one folder given by one thread at a time.
    void Add(const std::string& strFolder, std::vector<COutputRecord::tagENTRY> entries);
    // Writes the folder's record, when the run added to it, and lets go of what was read: the
    // run reads and writes no more there, and no other thread asks of it meanwhile. A failure's
    // text, or empty. Safe from any thread, for one folder at a time.
    std::string Finish(const std::string& strFolder);
    // The original of the preset at strPath, which holds those bytes, as the user names it,
    // where the record of its folder (by the path strFolder) names it as the tool's own output;
    // empty otherwise.
    std::string CopyOf(const std::string& strFolder, const std::string& strPath,
                       const CDigest& bytes);

    // A path that a record names relative to a folder, as the user names the folder.
    static std::string PathIn(const std::string& strFolder, const std::string& strRelative);
    // The digest of the bytes of the file at the path, when it can be read.
    static bool ReadDigest(const std::string& strPath, CDigest& digest);

private:
    struct tagFOLDER {
        std::string strShown;
        std::once_flag read;  // record read from the file, by the first to ask
        COutputRecord record; // as read at the start
        bool bKept = false;   // another program's, or a newer tool's: left as it is
        COutputRecord added;  // by this run, not yet written
        bool bAdded = false;
        std::string strSaid; // what was last said of its record
    };
    // Reads the record's file into record; false, with the problem said, when it cannot be used.
    bool Read(const std::string& strFolder, tagFOLDER& folder, COutputRecord& record);
    std::string Write(const std::string& strFolder, tagFOLDER& folder, COutputRecord record);
    void Say(tagFOLDER& folder, std::string strProblem);

    std::mutex m_mutex; // the folders' list and the problems, not the records read
    std::map<std::string, tagFOLDER> m_folders;
    std::vector<std::string> m_problems;
};
