#pragma once
#include "frontend/BatchPlan.h"
#include "frontend/PresetSource.h"

#include "BatchInputs.h"
#include "BatchOptions.h"
#include "BatchPieces.h"
#include "BatchReport.h"
#include "OutputRecords.h"
#include "OutputWriting.h"
#include "ParallelWork.h"
#include "PathSpelling.h"
#include "ProgressBar.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// presetconv convert: many presets to many products. The presets are found first; then, piece
// by piece (a bounded number of presets, never parting the presets of one sound), they are
// read in parallel, every output is decided in order by the run's plan and, as soon as it is,
// written by the converter's writer on the other threads, and reported. The report comes in the
// order of the presets, whatever the order of the work; of a piece done only its counts stay, and
// what the plan keeps. It runs the pieces and reads and writes the folders' records; the presets
// are found by CBatchInputs, cut into pieces by CBatchPieces, their paths spelt by CPathSpelling,
// the work run on CParallelWork's threads, the outputs written by COutputWriting, and counted
// and reported by CBatchReport.
class CBatchConversion {
public:
    explicit CBatchConversion(tagBATCH_OPTIONS options);
    CBatchConversion(const CBatchConversion&) = delete;
    CBatchConversion& operator=(const CBatchConversion&) = delete;

    // Returns the exit status.
    int Run();

private:
    using tagOUTPUT = CBatchPlan::tagOUTPUT;
    using tagJOB = CBatchInputs::tagJOB;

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
        // Each one's file as its status said before it was read, and whether it is the only
        // preset of its sound.
        std::vector<CPathStatus> sourceStatuses;
        std::vector<char> alone;
        // Where each one's outputs go and what is there, found as it is read, taken in turn by
        // the plan.
        std::vector<std::vector<CBatchPlan::tagPLACE>> places;
        std::vector<char> newFolders;      // each one's output folder was not there at the start
        std::vector<std::string> failures; // a source that could not be read
        std::vector<std::vector<tagOUTPUT>> outputs;
        std::vector<char> done;
    };

    // The job as the plan takes it, without its source.
    CBatchPlan::tagPRESET PresetOf(const tagJOB& job) const;
    // Where the output of the piece's preset i in a product goes, what is there, its name key,
    // and what the record of its folder says of it.
    CBatchPlan::tagPLACE Locate(tagPIECE& piece, std::size_t i, const tagPRODUCT_ROW& row);
    // What the record of the output's folder says of the file at the place, and the digest of
    // that file where only its bytes can tell.
    void ReadRecord(tagPIECE& piece, std::size_t i, int nProduct, CBatchPlan::tagPLACE& place);
    // Takes the piece's preset i, its source not yet read, as the record of its outputs' folder
    // vouches for it, with its outputs located, where its stamp and theirs tell that every
    // output asked was made from its bytes as they are and is there as made: then its file
    // need not be read.
    bool Recall(tagPIECE& piece, std::size_t i);
    // The stamp of the piece's preset i as it was read, where its status then told of the file
    // read.
    static const COutputRecord::tagSTAMP* SourceStampOf(const tagPIECE& piece, std::size_t i,
                                                        COutputRecord::tagSTAMP& stamp);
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
    bool PrepareOutputFolder();
    // Reads, decides, writes and reports the presets of the run from nFirst to nEnd.
    void RunPiece(CBatchPlan& plan, std::size_t nFirst, std::size_t nEnd, CProgressBar& progress);
    // Writes the records of the folders whose last preset is before nEnd.
    void FinishFolders(std::size_t nEnd, CProgressBar& progress);
    void SayRecordProblems(CProgressBar& progress);

    tagBATCH_OPTIONS m_options;
    CPathSpelling m_spelling;
    CBatchInputs m_inputs;
    CBatchPieces m_pieces;
    CParallelWork m_threads;
    COutputWriting m_writing;
    CBatchReport m_report;
    COutputRecords m_records;
    // The folders whose records the run reads or writes, each by the index of its last preset,
    // in that order, and how many of them are finished.
    std::vector<std::pair<std::size_t, std::string>> m_recordFolders;
    std::size_t m_nFinishedFolders = 0;
    std::mutex m_mutex;
    int m_nDone = 0; // presets through their piece
};
