#include "PresetConversionServerApp.h"

#include "ConvertedCopy.h"
#include "ExtensionTable.h"
#include "PresetFileReader.h"
#include "platform/CaughtFailure.h"
#include "platform/File.h"
#include "platform/LibraryStartup.h"
#include "sysex/PresetException.h"
#include "sysex/SysExException.h"
#include "sysex/SysExFile.h"

namespace {
// A destination is created (or truncated) for writing, and replaced in one step.
constexpr UINT kDestinationOpenFlags =
    CFile::modeCreate | CFile::modeWrite | CFile::osReplaceAtomically;
} // namespace

CPresetConversionServerApp theApp;
static CLibraryStartup theStartup(theApp);

CPresetConversionServerApp::CPresetConversionServerApp() : CWinApp(nullptr) {}

BOOL CPresetConversionServerApp::InitInstance() {
    CWinApp::InitInstance();
    return TRUE;
}

int CPresetConversionServerApp::ResultOfReading(const CException* e) {
    if (e->IsKindOf(RUNTIME_CLASS(CFileException))) {
        return kResultFileError;
    }
    if (e->IsKindOf(RUNTIME_CLASS(CPresetException)) ||
        e->IsKindOf(RUNTIME_CLASS(CSysExException))) {
        return kResultPresetError;
    }
    return kResultOtherError;
}

int CPresetConversionServerApp::Fail(CException* e, BOOL bReport, int nCode) {
    if (bReport) {
        try {
            e->ReportError(kReportOkOnly);
        } catch (...) {
            // Its text needs memory too: the memory error that took its place is reported.
            e->Delete();
            throw;
        }
    }
    e->Delete();
    return nCode;
}

int CPresetConversionServerApp::ConvertPresetFile(const CString& strSource,
                                                  const CStringArray& destinations, BOOL bReport) {
    int nResult = 0;
    BOOL bSourceRead = FALSE;
    try {
        // A source that cannot be opened holds no messages: reading the preset then fails
        // with the wrong number of messages.
        CPreset preset;
        CFileIdentity sourceIdentity;
        CPresetFileReader::Read(strSource, preset, sourceIdentity);
        bSourceRead = TRUE; // from here on, every failure is a destination's

        for (int i = 0; i < destinations.GetSize(); ++i) {
            const CString& strDestination = destinations.GetAt(i);
            // No later row can match an ending that the first matching row refuses.
            const tagEXTENSION_ROW* pRow = CExtensionTable::FindByEnding(strDestination);
            if (pRow == nullptr || strDestination == strSource) {
                continue;
            }
            // The source itself, however its path is spelled, is never overwritten. The one
            // status query that tells serves the writer too.
            CPathStatus destination;
            CFile::GetStatus(strDestination, destination);
            if (!destination.Names(sourceIdentity) && preset.CanConvert(pRow->nProduct)) {
                WriteConvertedCopy(preset, pRow->nProduct, destination);
                nResult |= pRow->nBit;
            }
        }
    } catch (...) {
        CException* e = CaughtFailure();
        nResult = Fail(e, bReport, bSourceRead ? kResultOtherError : ResultOfReading(e));
    }
    return nResult;
}

void CPresetConversionServerApp::WriteConvertedCopy(const CPreset& preset, int nProduct,
                                                    const CPathStatus& destination) {
    CSysExFile<CQuarnSysExMsg> file;
    try {
        // Converted before the destination is touched: a failing conversion creates nothing.
        const CConvertedCopy copy(preset, nProduct);
        CFileException* pError =
            new CFileException(CFileException::none, CFileException::kNoOsError, nullptr);
        BOOL bOpened = FALSE;
        try {
            file.SetKnownStatus(destination);
            bOpened = file.Open(destination.m_strPath, kDestinationOpenFlags, pError);
        } catch (...) {
            pError->Delete();
            throw;
        }
        if (!bOpened) {
            throw pError;
        }
        pError->Delete();
        copy.Build(file);
        file.Close();
    } catch (...) {
        CException* e = CaughtFailure();
        file.Abort();
        // The driver reports it with its own text, as a failure of this destination.
        throw e;
    }
}
