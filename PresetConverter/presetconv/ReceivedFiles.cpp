#include "ReceivedFiles.h"

#include "WholeFile.h"

#include "frontend/Failure.h"
#include "frontend/PresetFileName.h"
#include "frontend/ProductTable.h"
#include "platform/CaughtFailure.h"
#include "platform/File.h"
#include "platform/ToolHost.h"

#include <filesystem>
#include <system_error>

namespace {
constexpr const char* kCannotWrite = "cannot be written";
// A name to open in a folder, to learn whether a file can be made there: opened for replacing,
// it is made without a name, or as a temporary file that Abort removes, and never put in place.
constexpr const char* kTrialName = "presetconv-received.vxa";
// After this many numbered copies of one name, another place is tried.
constexpr unsigned kMostCopies = 1000;

// Opens the path as a received file would be written, and abandons it: the failure it would
// meet, if any, with nothing written.
void TryOpening(const std::string& strPath) {
    CFile file;
    CFileException error(CFileException::none, CFileException::kNoOsError, nullptr);
    if (!file.Open(strPath.c_str(), CWholeFile::kOpenFlags, &error)) {
        throw CFailure::FromOpenError(strPath, kCannotWrite, error);
    }
    file.Abort();
}
} // namespace

CReceivedFiles::CReceivedFiles(std::string strOutput, bool bForce)
    : m_strOutput(std::move(strOutput)), m_bForce(bForce) {
    std::error_code error;
    m_bIntoFolder = std::filesystem::is_directory(PathOf(m_strOutput), error);
}

void CReceivedFiles::Check() const {
    if (m_bIntoFolder) {
        TryOpening(TextOf(PathOf(m_strOutput) / kTrialName));
        return;
    }
    if (!IsFree(m_strOutput)) {
        throw CFailure(m_strOutput, "exists already; give --force to replace it", "");
    }
    TryOpening(m_strOutput);
}

bool CReceivedFiles::IsFree(const std::string& strPath) const {
    CPathStatus status;
    CFile::GetStatus(strPath.c_str(), status);
    if (!status.m_bExists) {
        return true;
    }
    return m_bForce && m_written.count(NameKey(strPath)) == 0;
}

std::string CReceivedFiles::NumberedCopy(const std::string& strPath, unsigned nCopy) {
    const std::filesystem::path path = PathOf(strPath);
    std::filesystem::path named = path;
    named.replace_filename(TextOf(path.stem()) + " (" + std::to_string(nCopy) + ")" +
                           TextOf(path.extension()));
    return TextOf(named);
}

template <class TName> std::string CReceivedFiles::FirstFree(TName name) const {
    for (unsigned nCopy = 1; nCopy < kMostCopies; ++nCopy) {
        const std::string strPath = name(nCopy);
        if (IsFree(strPath)) {
            return strPath;
        }
    }
    return name(kMostCopies);
}

CReceivedFiles::tagWRITTEN CReceivedFiles::Write(const std::vector<unsigned char>& bytes,
                                                 const CPreset& preset) {
    tagWRITTEN written;
    std::string strWanted = m_strOutput;
    if (m_bIntoFolder) {
        const std::filesystem::path folder = PathOf(m_strOutput);
        written.strPath = FirstFree([&](unsigned nCopy) {
            return TextOf(folder / std::filesystem::u8path(CPresetFileName::For(preset, nCopy)));
        });
        strWanted = TextOf(folder / std::filesystem::u8path(CPresetFileName::For(preset)));
        if (written.strPath != strWanted) {
            written.strWhy = strWanted + " is there already";
        }
    } else {
        const std::string strMismatch =
            CProductTable::EndingMismatch(m_strOutput, preset.m_nProductId);
        const tagPRODUCT_ROW* pRow = CProductTable::FindByProduct(preset.m_nProductId);
        std::string strPath = m_strOutput;
        if (!strMismatch.empty() && pRow != nullptr) {
            // The file takes the ending of the product it holds, as the converter names it.
            strPath = TextOf(PathOf(m_strOutput).replace_extension(pRow->lpszExtension));
            written.strWhy = m_strOutput + ": " + strMismatch;
        } else if (!IsFree(m_strOutput)) {
            written.strWhy = m_strOutput + ": exists already: it came while the dump did";
        }
        written.strPath = FirstFree(
            [&](unsigned nCopy) { return nCopy == 1 ? strPath : NumberedCopy(strPath, nCopy); });
        written.bAsAsked = written.strPath == m_strOutput;
    }
    try {
        WriteFile(bytes, written.strPath);
        return written;
    } catch (const CFailure& error) {
        written.strWhy = error.what();
        written.bAsAsked = false;
    }
    // Where asked cannot be written: the system's folder for temporary files.
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    written.strPath = FirstFree([&](unsigned nCopy) {
        return TextOf(temporary / std::filesystem::u8path(CPresetFileName::For(preset, nCopy)));
    });
    WriteFile(bytes, written.strPath);
    return written;
}

void CReceivedFiles::WriteFile(const std::vector<unsigned char>& bytes,
                               const std::string& strPath) {
    CWholeFile::Write(strPath, bytes.data(), bytes.size(), kCannotWrite);
    m_written.insert(NameKey(strPath));
}
