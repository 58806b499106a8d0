#pragma once
#include "BatchOptions.h"

#include "frontend/BatchPlan.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

// The report of a run of presetconv convert: each preset's lines, in the order of the presets,
// the counts of what became of its outputs, and the run's last line and exit status from them.
// A full disk, or a folder or a file system that takes no writing, is said once, of the first
// output it failed.
class CBatchReport {
public:
    using tagOUTPUT = CBatchPlan::tagOUTPUT;

    // One line of the report, without its newline, for standard output or standard error.
    struct tagLINE {
        std::FILE* pStream;
        std::string strText;
    };

    explicit CBatchReport(const tagBATCH_OPTIONS& options) : m_options(options) {}

    // Counts the outcomes of the preset at strSource and says them: the failure to read it,
    // when there is one, or what became of its outputs.
    std::vector<tagLINE> Report(const std::string& strSource, const std::string& strFailure,
                                const std::vector<tagOUTPUT>& outputs);
    // Inputs that could not be read, beside the presets.
    void CountReadFailures(int nCount) { m_nReadFailures += nCount; }
    // A record that could not be written.
    void CountRecordFailure() { ++m_nRecordFailures; }
    // Whether a full disk was said, after which nothing more about one is.
    bool IsDiskFullSaid() const { return m_bDiskFullSaid; }
    // Prints the run's last line, "nothing was converted" when bFoundNothing; returns the exit
    // status.
    int Summarise(bool bFoundNothing) const;

private:
    const tagBATCH_OPTIONS& m_options;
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
    int m_nNotWritable = 0;               // not tried there, or after the first said failed
    std::set<std::string> m_saidRefusals; // where no writing is taken, said
    bool m_bReadOnlySaid = false;
    bool m_bFolderSaid = false;
    bool m_bDiskFullSaid = false;
};
