#include "PresetSource.h"

#include "ProductTable.h"
#include "ToolError.h"

#include "PresetConversionServerApp.h"

#include "platform/FileException.h"
#include "platform/MemoryException.h"
#include "sysex/SysExFile.h"

#include <new>
#include <utility>
#include <vector>

namespace {
// Shared with other readers and writers, as the converter opens a source.
constexpr UINT kSourceOpenFlags = CFile::shareDenyNone;

// Reading fails on a file error when the disk fails, on the memory error when memory does, and
// otherwise on content that is not a preset's (a message cut short inside its header is an
// invalid argument to the message reader).
const char* ProblemOf(const CException* e) {
    if (dynamic_cast<const CFileException*>(e) != nullptr) {
        return "cannot be read";
    }
    if (dynamic_cast<const CMemoryException*>(e) != nullptr) {
        return "cannot be read as a preset";
    }
    return "is not a valid preset file";
}
} // namespace

CPresetSource::CPresetSource(std::string strPath) : m_strPath(std::move(strPath)) {}

void CPresetSource::Load() {
    try {
        CSysExFile<CQuarnSysExMsg> file;
        CFileException error(CFileException::none, CFileException::kNoOsError, nullptr);
        if (!file.Open(m_strPath.c_str(), kSourceOpenFlags, &error)) {
            std::vector<char> text(CException::kMaxMessageLength, '\0');
            error.GetErrorMessage(text.data(), static_cast<UINT>(text.size()));
            throw CToolError(m_strPath, "cannot be opened", text.data());
        }
        m_identity = file.GetIdentity();
        m_preset.ReadSysEx(file);
        file.Close();
    } catch (CException* e) {
        throw CToolError::FromException(m_strPath, ProblemOf(e), e);
    } catch (const std::bad_alloc&) {
        throw CToolError::FromException(m_strPath, "cannot be read as a preset",
                                        &CMemoryException::Instance());
    }
}

bool CPresetSource::IsSourceFile(const CPathStatus& status) const {
    return status.m_strPath == m_strPath.c_str() || status.Names(m_identity);
}

CConversionVerdict CPresetSource::AskVerdict(int nProduct) const {
    const std::string strProblem =
        "cannot tell whether the preset converts to " + CProductTable::Describe(nProduct);
    try {
        return CConversionVerdict::Ask(m_preset, nProduct);
    } catch (CException* e) {
        throw CToolError::FromException(m_strPath, strProblem, e);
    } catch (const std::bad_alloc&) {
        throw CToolError::FromException(m_strPath, strProblem, &CMemoryException::Instance());
    }
}

void CPresetSource::WriteConvertedCopy(int nProduct, const CPathStatus& destination) const {
    const std::string strPath = destination.m_strPath.GetString();
    const std::string strProduct = CProductTable::Describe(nProduct);
    try {
        theApp.WriteConvertedCopy(m_preset, nProduct, destination);
    } catch (CException* e) {
        // The writer raises every failure as the general kind; a file error is the
        // destination's, anything else the conversion's.
        const bool bFileError = dynamic_cast<CFileException*>(e) != nullptr;
        throw CToolError::FromException(
            strPath,
            bFileError ? "the converted copy for " + strProduct + " cannot be written"
                       : "converting " + m_strPath + " to " + strProduct + " failed",
            e);
    }
}
