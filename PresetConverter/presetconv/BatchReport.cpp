/*
 * Counts what became of each preset's outputs and puts it into words. Report takes one preset at a
 * time, adds to the counts and returns the lines instead of printing them; Summarise then prints
 * one closing line from the totals and picks the exit status. The members also remember which
 * refusals and whether a full disk have been reported, so Report must be called in the order the
 * presets are to be shown, and Summarise after the last. A quiet run drops the lines Report makes
 * for standard output, but still counts everything and keeps the failures.
 */
#include "BatchReport.h"

#include "ExitStatus.h"

#include "frontend/PresetText.h"

#include "platform/ToolHost.h"

#include <utility>

namespace {
const char* const kDetailIndent = "    ";
} // namespace

// A preset ends in one of three ways: unreadable, a copy, or a source whose outputs are counted
// one by one. Only the last raises m_nPresets, so the closing total of presets leaves the other
// two out.
std::vector<CBatchReport::tagLINE> CBatchReport::Report(const std::string& strSource,
                                                        const std::string& strFailure,
                                                        const std::vector<tagOUTPUT>& outputs) {
    std::vector<tagLINE> lines;
    if (!strFailure.empty()) {
        ++m_nReadFailures;
        lines.push_back({stderr, "presetconv: " + strFailure});
        return lines;
    }
    // One output marked as a copy stands for the whole preset. It joins no output count, which
    // lets Summarise recognise a run that met only copies.
    if (outputs.size() == 1 && outputs.front().bCopy) {
        ++m_nCopies;
        if (!outputs.front().strText.empty() && !m_options.bQuiet) {
            lines.push_back(
                {stdout, outputs.front().strPath + ": skipped: " + outputs.front().strText});
        }
        return lines;
    }
    ++m_nPresets;
    for (const tagOUTPUT& output : outputs) {
        switch (output.nStatus) {
        // An output that was not tried, or whose place takes no writing, carries this status too,
        // and must be sorted out before m_nWritten is raised.
        case CBatchPlan::kWritten: {
            if (output.bNotTried) {
                ++m_nNotTried;
                break;
            }
            if (output.bNotWritable) {
                ++m_nNotWritable;
                break;
            }
            ++m_nWritten;
            // Updated and replaced are parts of the written count and never overlap: an output
            // with both marks counts as updated alone.
            m_nUpdated += output.bUpdates ? 1 : 0;
            m_nReplaced += output.bReplaces && !output.bUpdates ? 1 : 0;
            // Leaves only after the counting, so the totals are the same in a quiet run; the
            // explanation goes unsaid as well, even when asked for.
            if (m_options.bQuiet) {
                break;
            }
            const bool bDry = m_options.bDryRun;
            const std::string strKept = output.strKeptAs.empty()
                                            ? std::string()
                                            : std::string("; the old file ") +
                                                  (bDry ? "would be" : "is") + " kept as " +
                                                  output.strKeptAs;
            lines.push_back({stdout, output.ReportLine(strSource, output.Done(bDry)) + strKept});
            if (m_options.bExplain) {
                for (const std::string& strLine : output.explanation) {
                    lines.push_back({stdout, kDetailIndent + strLine});
                }
            }
            break;
        }
        case CBatchPlan::kSkipped:
            // Up to date and settled are parts of the skipped count; Summarise adds the two to see
            // whether anything else happened.
            ++m_nSkipped;
            m_nUpToDate += output.bUpToDate ? 1 : 0;
            m_nSettled += output.bSettled ? 1 : 0;
            if (!m_options.bQuiet) {
                lines.push_back({stdout, output.ReportLine(strSource, "")});
            }
            break;
        case CBatchPlan::kFailed: {
            // A folder or a file system that takes no writing is said once, of the first output
            // in order that it failed; those after it count as not tried, as those left untried.
            const bool bRefused = !output.strRefusedBy.empty();
            // The insertion tells whether the place is new. When three outputs are refused by one
            // folder, the first counts as failed and gets a line, and the other two go to
            // m_nNotWritable in silence.
            if (bRefused && !m_saidRefusals.insert(output.strRefusedBy).second) {
                ++m_nNotWritable;
                break;
            }
            // Raised before the full disk is looked at, so a later output it failed still counts
            // as failed though its line is dropped.
            ++m_nFailed;
            if (output.bDiskFull && m_bDiskFullSaid) {
                break; // the full disk is said once, of the first output it failed
            }
            std::string strFile = output.strFailedFile;
            std::string strText = output.strText;
            // The line is put in the name of the folder, as it speaks for later outputs too; the
            // file that failed and its own reason move to the end.
            if (bRefused && (output.bReadOnly || output.bDenied)) {
                const std::string strFolder = TextOf(PathOf(output.strPath).parent_path());
                strText = std::string(output.bReadOnly
                                          ? "the file system is read-only, so no more outputs "
                                            "are written to it"
                                          : "the folder cannot be written to, so no more of its "
                                            "outputs are written") +
                          ": " + strFile + ": " + strText;
                strFile = strFolder.empty() ? "." : strFolder;
            }
            // Kept for Summarise, which words its reason for the untried outputs by the kinds of
            // refusal met.
            m_bReadOnlySaid = m_bReadOnlySaid || (bRefused && output.bReadOnly);
            m_bFolderSaid = m_bFolderSaid || (bRefused && !output.bReadOnly);
            m_bDiskFullSaid = m_bDiskFullSaid || output.bDiskFull;
            lines.push_back({stderr, "presetconv: " + strFile + ": " + strText});
            break;
        }
        }
    }
    return lines;
}

// The first case that fits gives the closing line, which goes to standard output even in a quiet
// run.
int CBatchReport::Summarise(bool bFoundNothing) const {
    // Report adds an output to just one of these five counts. The updated, replaced, up-to-date
    // and settled counts are left out, being parts of others; adding them would count outputs
    // twice.
    const int nOutputs = m_nWritten + m_nSkipped + m_nFailed + m_nNotTried + m_nNotWritable;
    const std::string strReadFailures =
        m_nReadFailures == 0
            ? std::string()
            : "; " + CPresetText::Count(m_nReadFailures, "input") + " could not be read";
    if (bFoundNothing) {
        // Failures met on the way are not mentioned in this line, but still decide the exit status
        // below.
        std::printf("nothing was converted: no preset files were found\n");
    } else if (m_nPresets == 0 && m_nCopies > 0 && m_nReadFailures == 0) {
        std::printf("nothing was converted: every preset found is a copy presetconv made, never "
                    "a source (%s)\n",
                    CPresetText::Count(m_nCopies, "preset").c_str());
    } else if (m_nUpToDate > 0 && m_nUpToDate + m_nSettled == nOutputs && m_nReadFailures == 0) {
        // A second run of the same command: nothing left to do.
        const std::string strSettled =
            m_nSettled == 0 ? std::string()
                            : "; " + std::to_string(m_nSettled) + " cannot be made, as said above";
        // Reached when up-to-date and settled outputs make up the total: with 8 and 2 of 10, the
        // line says that every output that can be made exists, and that 2 cannot be made.
        std::printf("up to date: every output %sexists (%s of %s%s)\n",
                    m_nSettled == 0 ? "" : "that can be made ",
                    CPresetText::Count(nOutputs, "output").c_str(),
                    CPresetText::Count(m_nPresets, "preset").c_str(), strSettled.c_str());
    } else {
        std::string strWritten =
            std::to_string(m_nWritten) + (m_options.bDryRun ? " would be written" : " written");
        // "(3 of them replaced)", "(1 of them updated, 2 replaced)".
        std::string strOfThem;
        for (const auto& [nCount, lpszWord] :
             {std::make_pair(m_nUpdated, "updated"), std::make_pair(m_nReplaced, "replaced")}) {
            // The text so far is read before the append changes it, so only the first count above
            // zero gets "of them"; a second one follows after a comma.
            if (nCount > 0) {
                strOfThem += (strOfThem.empty() ? "" : ", ") + std::to_string(nCount) +
                             (strOfThem.empty() ? " of them " : " ") + lpszWord;
            }
        }
        if (!strOfThem.empty()) {
            strWritten += " (" + strOfThem + ")";
        }
        // Read-only refusals alone name the file system, none of them names the folder, and both
        // kinds together get the joint wording.
        const char* lpszWhy = m_bReadOnlySaid && !m_bFolderSaid ? "the file system is read-only"
                              : !m_bReadOnlySaid ? "their folder cannot be written to"
                                                 : "their folder or file system takes no writing";
        const std::string strNotWritable =
            m_nNotWritable == 0
                ? std::string()
                : "; " + CPresetText::Count(m_nNotWritable, "output") + " not tried: " + lpszWhy;
        const std::string strCounts = CPresetText::Count(nOutputs, "output") + " of " +
                                      CPresetText::Count(m_nPresets, "preset") + ": " + strWritten +
                                      ", " + std::to_string(m_nSkipped) + " skipped, " +
                                      std::to_string(m_nFailed) + " failed" + strNotWritable +
                                      strReadFailures;
        // After a full disk the untried outputs lead the line, the one place where m_nNotTried is
        // named; otherwise it is only part of the total.
        if (m_bDiskFullSaid) {
            std::printf("stopped: the disk is full; %s not tried (%s)\n",
                        CPresetText::Count(m_nNotTried, "output").c_str(), strCounts.c_str());
        } else {
            // The dry run is tested first, since its m_nWritten counts outputs that would be
            // written.
            const char* lpszLead = m_options.bDryRun ? "dry run: "
                                   : m_nWritten == 0 ? "nothing was written: "
                                                     : "";
            std::printf("%s%s\n", lpszLead, strCounts.c_str());
        }
    }
    // Skipped and untried outputs do not fail the run by themselves. Record failures do, though
    // the closing line does not show them.
    return m_nFailed > 0 || m_nReadFailures > 0 || m_nRecordFailures > 0 ? kExitFailure
                                                                         : kExitSuccess;
}
