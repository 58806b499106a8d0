#include "OutputRecords.h"

#include "frontend/Failure.h"

#include "platform/File.h"
#include "platform/ToolHost.h"

#include <utility>

namespace {
constexpr UINT kReadFlags = CFile::modeRead | CFile::shareDenyNone;
// A record lost in a crash costs a later run a reading of its outputs, not a file of the user's.
constexpr UINT kWriteFlags =
    CFile::modeCreate | CFile::modeWrite | CFile::osReplaceAtomically | CFile::osNotDurable;
constexpr UINT kReadChunk = 64 * 1024;

std::string RecordPath(const std::string& strFolder) {
    return TextOf(PathOf(strFolder) / COutputRecord::kFileName);
}

enum Reading { kNoFile, kWhole, kUnreadable };

// The file's bytes; the failure's text when it is there and cannot be read.
Reading ReadFile(const std::string& strPath, std::string& strBytes, std::string& strFailure) {
    CFile file;
    CFileException error(CFileException::none, CFileException::kNoOsError, nullptr);
    if (!file.Open(strPath.c_str(), kReadFlags, &error)) {
        if (error.m_cause == CFileException::fileNotFound) {
            return kNoFile;
        }
        strFailure = CFailure::FromOpenError(strPath, "cannot be read", error).WhatIsWrong();
        return kUnreadable;
    }
    try {
        char chunk[kReadChunk];
        for (UINT nRead = file.Read(chunk, kReadChunk); nRead != 0;
             nRead = file.Read(chunk, kReadChunk)) {
            strBytes.append(chunk, nRead);
        }
    } catch (CException* e) {
        strFailure = "cannot be read: " + CFailure::TakeText(e);
        return kUnreadable;
    }
    return kWhole;
}
} // namespace

bool COutputRecords::Read(const std::string& strFolder, tagFOLDER& folder, COutputRecord& record) {
    const std::string strPath = RecordPath(strFolder);
    const std::string strShown = TextOf(PathOf(folder.strShown) / COutputRecord::kFileName);
    // Its time first: a record that changes after it is asked is then trusted less, not more.
    CPathStatus status;
    CFile::GetStatus(strPath.c_str(), status);
    std::string strText;
    std::string strFailure;
    const Reading nReading = ReadFile(strPath, strText, strFailure);
    if (nReading == kUnreadable) {
        Say(folder, strShown + ": " + strFailure + "; it is left as it is");
        folder.bKept = true;
        return false;
    }
    if (nReading == kNoFile) {
        record = COutputRecord();
        return true; // none yet
    }
    const COutputRecord::State nState = record.Read(strText, status.m_nModified);
    if (nState == COutputRecord::kRead) {
        return true;
    }
    folder.bKept = record.IsLeftAlone();
    Say(folder, record.Warning(strShown));
    record = COutputRecord();
    return !folder.bKept;
}

void COutputRecords::Say(tagFOLDER& folder, std::string strProblem) {
    // Read again before it is written, a record is said of only where it went wrong anew.
    if (strProblem == folder.strSaid) {
        return;
    }
    folder.strSaid = strProblem;
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_problems.push_back(std::move(strProblem));
}

const COutputRecord& COutputRecords::Of(const std::string& strFolder, const std::string& strShown) {
    tagFOLDER* pFolder = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto [found, bNew] = m_folders.try_emplace(strFolder);
        pFolder = &found->second;
        if (bNew) {
            pFolder->strShown = strShown;
        }
    }
    // Read outside the lock, so that the threads read the records of several folders at once.
    std::call_once(pFolder->read, [&] { Read(strFolder, *pFolder, pFolder->record); });
    return pFolder->record;
}

std::vector<std::string> COutputRecords::TakeProblems() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return std::move(m_problems);
}

void COutputRecords::Add(const std::string& strFolder,
                         std::vector<COutputRecord::tagENTRY> entries) {
    tagFOLDER* pFolder = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        pFolder = &m_folders.try_emplace(strFolder).first->second;
    }
    for (COutputRecord::tagENTRY& entry : entries) {
        pFolder->added.Set(std::move(entry));
        pFolder->bAdded = true;
    }
}

std::string COutputRecords::Write(const std::string& strFolder, tagFOLDER& folder,
                                  COutputRecord record) {
    {
        // What another run wrote meanwhile is kept, but for the outputs this run wrote since.
        COutputRecord there;
        if (!Read(strFolder, folder, there)) {
            return std::string(); // said, and left as it is
        }
        record.Merge(there);
    }
    const std::string strPath = RecordPath(strFolder);
    const std::string strShown = TextOf(PathOf(folder.strShown) / COutputRecord::kFileName);
    // The entries go before the file takes its copy of the text: in a folder of 100,000
    // presets, the three would be a third of the run's memory.
    const std::string strText = std::exchange(record, COutputRecord()).Text();
    const char* const lpszProblem = "the record of the outputs cannot be written";
    try {
        CFile file;
        CFileException error(CFileException::none, CFileException::kNoOsError, nullptr);
        if (!file.Open(strPath.c_str(), kWriteFlags, &error)) {
            return CFailure::FromOpenError(strShown, lpszProblem, error).what();
        }
        file.Write(strText.data(), static_cast<UINT>(strText.size()));
        file.Close();
    } catch (CException* e) {
        return CFailure::FromException(strShown, lpszProblem, e).what();
    }
    return std::string();
}

std::string COutputRecords::Finish(const std::string& strFolder) {
    tagFOLDER* pFolder = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_folders.find(strFolder);
        if (found == m_folders.end()) {
            return std::string();
        }
        pFolder = &found->second;
    }
    // No thread asks the folder's record any more: it is written and let go of.
    tagFOLDER& folder = *pFolder;
    std::string strFailure;
    if (folder.bAdded && !folder.bKept) {
        strFailure = Write(strFolder, folder, std::move(folder.added));
    }
    folder.added = COutputRecord();
    folder.bAdded = false;
    folder.record = COutputRecord();
    return strFailure;
}

std::string COutputRecords::CopyOf(const std::string& strFolder, const std::string& strPath,
                                   const CDigest& bytes) {
    const std::filesystem::path path = PathOf(strPath);
    const std::string strShown = TextOf(path.parent_path());
    const COutputRecord::tagENTRY* pEntry = Of(strFolder, strShown).Find(TextOf(path.filename()));
    return COutputRecord::Holds(pEntry, bytes) ? PathIn(strShown, pEntry->strSource)
                                               : std::string();
}

std::string COutputRecords::PathIn(const std::string& strFolder, const std::string& strRelative) {
    return TextOf((PathOf(strFolder) / PathOf(strRelative)).lexically_normal());
}

bool COutputRecords::ReadDigest(const std::string& strPath, CDigest& digest) {
    std::string strBytes;
    std::string strFailure;
    if (ReadFile(strPath, strBytes, strFailure) != kWhole) {
        return false;
    }
    digest = CDigest(strBytes);
    return true;
}
