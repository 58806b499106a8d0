/*
 * Converts one source preset to each destination in turn, choosing the product by the
 * destination's ending. A destination that is the source, has an unknown ending or gets a refusing
 * verdict is skipped and the loop goes on, while a CFailure ends the run. Outcomes go to stdout
 * and failures to stderr, both through CPresetText::Shown.
 */
#include "PlainConversion.h"

#include "ExitStatus.h"

#include "frontend/Failure.h"
#include "frontend/PresetSource.h"
#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"

#include "platform/File.h"

#include <cstdio>

namespace {
void Tell(const std::string& strDestination, const std::string& strWhat) {
    std::printf("%s\n", CPresetText::Shown(strDestination + ": " + strWhat).c_str());
}

// Flushing stdout first keeps the lines already told ahead of the error when both streams go to
// one place.
void Fail(const CFailure& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "presetconv: %s\n", CPresetText::Shown(error.what()).c_str());
}

// After a failure the converter stops; the destinations after it are left as they are.
void TellNotProcessed(const std::vector<std::string>& destinations, std::size_t nFirst) {
    for (std::size_t i = nFirst; i < destinations.size(); ++i) {
        Tell(destinations[i], "not processed: an earlier destination failed");
    }
}

std::string EndingOf(const std::string& strPath) {
    const std::size_t nLength = strPath.size();
    const std::size_t nEnding = CExtensionTable::kEndingLength;
    // A path no longer than an ending is shown whole; without the test a shorter one would wrap
    // the unsigned subtraction and make substr throw.
    return nLength > nEnding ? strPath.substr(nLength - nEnding) : strPath;
}

std::string KnownExtensions() {
    std::string strList;
    for (const tagPRODUCT_ROW& row : CProductTable::InExtensionOrder()) {
        strList += (strList.empty() ? "" : ", ") + std::string(row.lpszExtension);
    }
    return strList;
}
} // namespace

int CPlainConversion::Run(const std::string& strSource,
                          const std::vector<std::string>& destinations) {
    CPresetSource source(strSource);
    try {
        // Loaded before any destination is looked at, so a bad source leaves them all untouched.
        source.Load();
    } catch (const CFailure& error) {
        Fail(error); // the source's failure, not the destinations'
        std::printf("nothing was written\n");
        return kExitFailure;
    }
    const CPreset& preset = source.GetPreset();
    int nWritten = 0;
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        const std::string& strDestination = destinations[i];
        // One status query tells whether it is the source and serves the writer.
        CPathStatus status;
        CFile::GetStatus(strDestination.c_str(), status);
        if (source.IsSourceFile(status)) {
            Tell(strDestination, "skipped: it is the source preset itself");
            continue;
        }
        const tagPRODUCT_ROW* pRow = CProductTable::FindByEnding(strDestination);
        bool bReplaced = false;
        if (pRow == nullptr) {
            Tell(strDestination, "skipped: its ending \"" + EndingOf(strDestination) +
                                     "\" names no product (" + KnownExtensions() + ")");
            continue;
        }
        try {
            // Asked before the write, so a refusal leaves the destination as it was.
            const CConversionVerdict verdict = source.AskVerdict(pRow->nProduct, strDestination);
            if (!verdict.Converts()) {
                Tell(strDestination, "skipped: " + verdict.Describe(preset));
                continue;
            }
            source.WriteConvertedCopy(pRow->nProduct, status);
            bReplaced = status.m_bExists;
        } catch (const CFailure& error) {
            Fail(error);
            // A failure that names the source leaves this destination unprocessed too.
            TellNotProcessed(destinations, error.GetFile() == strDestination ? i + 1 : i);
            return kExitFailure;
        }
        // Reached only when the write did not throw, so nWritten counts finished files.
        Tell(strDestination, std::string(bReplaced ? "replaced" : "written") + ", for " +
                                 CProductTable::Describe(pRow->nProduct));
        ++nWritten;
    }
    if (nWritten == 0) {
        std::printf("nothing was written\n");
    }
    // Skips are no failure: a run that skipped every destination says that nothing was written and
    // still succeeds.
    return kExitSuccess;
}
