#pragma once
#include "Digest.h"
#include "Failure.h"
#include "OutputRecord.h"
#include "PresetSource.h"
#include "ProductTable.h"

#include "platform/PathStatus.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a run of many presets to many products does with each output, decided in order before
// anything is written, so that two presets never write one file and no preset the run reads is
// written. Presets of one folder with one stem are one sound in several products: an output of
// such a sound is made only when one of them alone can be its source, since a converted copy
// has lost material that its original still holds. The plan knows no file system: the caller
// names each output and tells what is at its path.
//
// Given the record of the tool's own outputs (COutputRecord), the plan replaces only those, and
// only while they hold what the tool wrote: an original, a copy another program made and an
// output changed since are kept unless the rules ask for their replacement, which keeps the old
// file. A preset that is the tool's own output is never the source of another; an output whose
// source changed is made again; a file there whose bytes are those the conversion gives counts
// as the tool's. Without a record, every file there counts as an output of its sound.
//
// A run too large to hold at once is decided in pieces, one after the other: the plan keeps of
// a piece decided only what the pieces after it need (each output decided, by its key's digest,
// with the index of the preset it is made from) and asks the caller again for that preset.
class CBatchPlan {
public:
    struct tagRULES {
        bool bForce = false;         // the tool's own outputs are made again, up to date or not
        bool bReplaceOthers = false; // so are other files, each kept as a backup (the caller's)
        bool bRecorded = false;      // the caller keeps a record: what it does not name is not
                                     // the tool's
    };

    // One preset of the run, as the caller found it.
    struct tagPRESET {
        std::string strPath;          // as the user names it
        std::string strKey;           // its file, as the run compares paths (for Decide)
        std::string strSound;         // its folder and stem, as the run compares paths
        std::vector<int> targets;     // the products asked for, when not all of them
        bool bAllTargets = false;     // every product but the preset's own
        const CPresetSource* pSource; // null when it could not be read
        // The record's entry for the preset's own file, as an output the tool made, and the
        // entry's source as the user names it.
        const COutputRecord::tagENTRY* pMadeAs = nullptr;
        std::string strMadeFrom;
    };

    // An output's path, what a status query (CFile::GetStatus) found there, and the path as
    // the run compares paths; with what the record and the file itself say of what is there.
    struct tagPLACE {
        std::string strPath;
        CPathStatus status;
        std::string strKey;
        const COutputRecord::tagENTRY* pRecorded = nullptr; // the record's entry for the path
        bool bVouched = false;  // the record vouches by its stamp for the file's bytes
        bool bRestamps = false; // nor for the source's, which the record learns anew
        // Where the entry's source digest is not the preset's: whether the entry names the
        // preset located for as its source, and the entry's source as the user names it.
        bool bFromSource = false;
        std::string strMadeFrom;
        bool bDigestKnown = false; // the file there was read, and its bytes have this digest
        CDigest digest;
    };
    // The place of the output of a preset (by its index among the run's) in a product.
    using Locate = std::function<tagPLACE(std::size_t nPreset, const tagPRODUCT_ROW& row)>;

    enum Status { kWritten, kSkipped, kFailed };
    struct tagOUTPUT {
        int nProduct;
        std::string strPath;
        CPathStatus status;        // what was at the path; the writer takes it as it is
        Status nStatus = kSkipped; // kWritten: to be written
        std::string strText;       // why skipped; the failure, without its file
        std::string strFailedFile; // the file a failure names
        bool bOfTheSound = false;  // said of the output alone, not of one source
        bool bReplaces = false;    // a file is there
        bool bUpToDate = false;    // skipped because it exists, made from its source
        bool bSettled = false;     // skipped for good: no run can make it
        bool bDiskFull = false;    // failed for the disk's being full
        bool bReadOnly = false;    // failed for a disk or file system that takes no writing
        bool bDenied = false;      // failed for the system's refusing access
        bool bNotTried = false;    // to be written, but writing stopped before it
        // To be written, but its folder or file system took no writing, said of another output.
        bool bNotWritable = false;
        // Failed for its folder or file system taking no writing, by the writer's word on where:
        // said once, of the first output it failed.
        std::string strRefusedBy;
        bool bUpdates = false;  // to be written: the source changed since the tool made it
        bool bKeepsOld = false; // to be written over a file not the tool's, which is kept
        std::string strKeptAs;  // where the writer keeps it
        bool bRecords = false;  // skipped, and the file there is to be recorded as its own
        // The one output of a preset that is the tool's copy, at its own path: no source; its
        // text is empty where the presets of its sound say what it is.
        bool bCopy = false;
        CDigest there; // for bRecords: the digest of the file there
        std::vector<std::string> explanation;

        // Takes the failure: its file and what is wrong.
        void Fail(const CFailure& error);
        // The line a run reports of it, made from the preset at strSource: "Pad.vxc -> Pad.vxb:
        // written, for 0x57 (.vxb)", lpszDone in place of "written" ("would be written",
        // "replaced"); "Pad.vxc -> Pad.vxb: skipped: why", without the source where that is
        // said of the output alone; "presetconv: FILE: what is wrong" for a failure.
        std::string ReportLine(const std::string& strSource, const char* lpszDone) const;
        // What a run says it did of an output it wrote, or with bDry would: "updated" over the
        // tool's output of a source changed since, "replaced" over another file, "written".
        const char* Done(bool bDry) const;
    };

    // A preset of a piece decided before, by its index among the run's: its path and sound.
    using Recall = std::function<tagPRESET(std::size_t nPreset)>;
    // Whether the file is a preset of a piece still to come.
    using IsLater = std::function<bool(const CFileIdentity& identity)>;

    // A run of the presets whose keys are given (the digest of each one's file as the run
    // compares paths, the whole run's), which the plan keeps a reference to.
    CBatchPlan(const tagRULES& rules, const CDigestSet& keys, Recall recall, IsLater isLater);
    CBatchPlan(const CBatchPlan&) = delete;
    CBatchPlan& operator=(const CBatchPlan&) = delete;
    ~CBatchPlan();

    // Takes the outputs of the piece's preset i, in the order of its products.
    using Decided = std::function<void(std::size_t i, std::vector<tagOUTPUT> outputs)>;
    // The outputs of each preset of a piece, given to decided one preset after the other, in
    // the order of the presets: the presets of the run from index nFirst on, after those of
    // the pieces before, with every preset of each one's sound among them. What decided is
    // given is all the plan says of it, so that its writing may begin before the next preset
    // is decided.
    void DecidePiece(const std::vector<tagPRESET>& piece, std::size_t nFirst, const Locate& locate,
                     const Decided& decided);

    // The products a preset read is converted to, in the order its outputs are located.
    static std::vector<int> Targets(const tagPRESET& preset);

    // A whole run in one piece.
    static std::vector<std::vector<tagOUTPUT>> Decide(const std::vector<tagPRESET>& presets,
                                                      const tagRULES& rules, const Locate& locate);

    // Writes an output decided to be written, when bWrite, to its path, whose status the
    // writer takes as it is, and gives the digest of what it wrote, the output's status then the
    // status of the file written as it was put in place; when bExplain, converts a
    // copy and builds its file's bytes in memory as the writer would, and keeps what it changes,
    // so that a dry run fails where writing would; a dry run also checks what the system tells
    // of the path without anything written (CFile::CheckReplacement). A failure makes the output
    // failed.
    static CDigest Write(const CPresetSource& source, tagOUTPUT& output, bool bWrite,
                         bool bExplain);

private:
    class CRun;
    std::unique_ptr<CRun> m_pRun;
};
