/*
 * Puts converted outputs on disk, or in a dry run finds out what would become of them, and
 * remembers what refused so that it is not tried again. Write takes a source's outputs in order:
 * it keeps the old file, writes the new one and records it, passing over an output that MakeFolder
 * has marked as not writable. Refusals are shared by the threads as a disk-full flag, a set of
 * folders and a set of volumes. m_unwritableMutex guards the sets and the volume cache, while
 * m_madeFolders has no lock, so MakeFolder must stay on one thread.
 */
#include "OutputWriting.h"

#include "PathSpelling.h"

#include "frontend/Digest.h"
#include "frontend/Failure.h"
#include "frontend/PresetSource.h"

#include "platform/File.h"
#include "platform/ToolHost.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

// Two spellings of the folder are in use: the one taken from the output's path is the key of
// m_madeFolders, the canonical strFolder is the key of the refusals. A folder enters m_madeFolders
// only on success.
void COutputWriting::MakeFolder(tagOUTPUT& output, const std::string& strFolder) {
    const fs::path folder = PathOf(output.strPath).parent_path();
    if (m_options.strOutputDir.empty() || folder.empty() ||
        m_madeFolders.count(TextOf(folder)) != 0) {
        return;
    }
    if (IsUnwritable(strFolder)) {
        output.bNotWritable = true;
        return;
    }
    std::error_code error;
    if (m_options.bDryRun && !fs::is_directory(folder, error)) {
        // The nearest folder that is there, where it would be made.
        fs::path there = folder;
        // With only /data there, /data/out/a climbs to /data. The last test ends the climb at a
        // root, which is its own parent. For a path that is merely missing, exists also clears the
        // error, so a missing folder does not by itself count as a refusal below.
        while (!fs::exists(there, error) && there.has_parent_path() &&
               there != there.parent_path()) {
            there = there.parent_path();
        }
        CFileException refusal(CFileException::none, CFileException::kNoOsError, nullptr);
        if (!CFile::CheckFolderWritable(TextOf(there.empty() ? fs::path(".") : there).c_str(),
                                        &refusal)) {
            error = std::error_code(static_cast<int>(refusal.m_lOsError), std::system_category());
        }
    } else if (!m_options.bDryRun) {
        fs::create_directories(folder, error);
    }
    if (!error) {
        m_madeFolders.insert(TextOf(folder));
    } else {
        output.Fail(CFailure(TextOf(folder), "the output folder cannot be made", error.message()));
        // Said once, of this output: no other is tried in the folder.
        output.strRefusedBy = strFolder;
        const std::lock_guard<std::mutex> lock(m_unwritableMutex);
        m_unwritableFolders.insert(strFolder);
        // Raised once the folder is in the set, because IsUnwritable looks at the set only when
        // this flag is up.
        m_bAnyUnwritable = true;
    }
}

// The flag spares the lock in a run where nothing has refused; nothing lowers it again.
bool COutputWriting::IsUnwritable(const std::string& strFolder) {
    if (!m_bAnyUnwritable) {
        return false;
    }
    {
        // The lock ends with this block, since VolumeOf takes the same mutex, which is not
        // recursive.
        const std::lock_guard<std::mutex> lock(m_unwritableMutex);
        if (m_unwritableFolders.count(strFolder) != 0) {
            return true;
        }
        // Without a read-only volume on record the folder's volume need not be asked for.
        if (m_readOnlyVolumes.empty()) {
            return false;
        }
    }
    const ULONGLONG nVolume = VolumeOf(strFolder);
    const std::lock_guard<std::mutex> lock(m_unwritableMutex);
    return m_readOnlyVolumes.count(nVolume) != 0;
}

// The file system is asked outside the lock, so two threads may both ask about one folder. emplace
// keeps the first answer, and both return that one. The caller must not hold m_unwritableMutex.
ULONGLONG COutputWriting::VolumeOf(const std::string& strFolder) {
    {
        const std::lock_guard<std::mutex> lock(m_unwritableMutex);
        const auto found = m_folderVolumes.find(strFolder);
        if (found != m_folderVolumes.end()) {
            return found->second;
        }
    }
    CPathStatus status;
    CFile::GetStatus(strFolder.c_str(), status);
    const std::lock_guard<std::mutex> lock(m_unwritableMutex);
    return m_folderVolumes.emplace(strFolder, status.m_identity.m_nVolume).first->second;
}

// A read-only file system condemns its whole volume, a denied write at most the one folder. A
// denial alone proves little, as the file itself may be protected, so the folder is probed before
// it is noted.
void COutputWriting::NoteUnwritable(tagOUTPUT& output, const std::string& strFolder) {
    const bool bReadOnly = output.bReadOnly;
    CFileException refusal(CFileException::none, CFileException::kNoOsError, nullptr);
    if (!bReadOnly &&
        (!output.bDenied || CFile::CheckFolderWritable(strFolder.c_str(), &refusal))) {
        return; // the file's own failure, not its folder's
    }
    // Asked for before the lock below, which VolumeOf needs for itself.
    const ULONGLONG nVolume = bReadOnly ? VolumeOf(strFolder) : 0;
    output.strRefusedBy = bReadOnly ? "the file system " + std::to_string(nVolume) : strFolder;
    const std::lock_guard<std::mutex> lock(m_unwritableMutex);
    if (bReadOnly) {
        m_readOnlyVolumes.insert(nVolume);
    } else {
        m_unwritableFolders.insert(strFolder);
    }
    m_bAnyUnwritable = true;
}

// Runs on several threads, so an output may be passed over because of a refusal met while writing
// another source's. The entries go to the caller's recorded, which is appended to without a lock
// and must not be shared between threads during the call.
void COutputWriting::Write(const CPresetSource& source, std::vector<tagOUTPUT>& outputs,
                           const std::string& strFolder, const std::string& strSourceAsRecorded,
                           const COutputRecord::tagSTAMP* pSourceStamp,
                           std::vector<COutputRecord::tagENTRY>& recorded) {
    // Each output as the record names it: as the file at its path is now, with its bytes' digest.
    auto record = [&](const tagOUTPUT& output, const CDigest& digest) {
        COutputRecord::tagENTRY entry;
        entry.strOutput = CPathSpelling::NameOf(output.strPath);
        entry.stamp = COutputRecord::tagSTAMP::Of(output.status);
        entry.output = digest;
        entry.strSource = strSourceAsRecorded;
        entry.source = source.GetDigest();
        // The stamp and the product go together: without a stamp both keep the defaults of the
        // entry.
        if (pSourceStamp != nullptr) {
            entry.sourceStamp = *pSourceStamp;
            entry.nSourceProduct = source.GetProduct();
        }
        recorded.push_back(std::move(entry));
    };
    for (tagOUTPUT& output : outputs) {
        // Tested before the status, so an output that is not to be written can still enter the
        // record, with the digest of the file already there.
        if (output.bRecords && !m_options.bDryRun) {
            record(output, output.there);
        }
        if (output.nStatus != CBatchPlan::kWritten) {
            continue;
        }
        if (m_bDiskFull) {
            output.bNotTried = true; // a full disk takes no more, and each try would say so
            continue;
        }
        if (output.bNotWritable || IsUnwritable(strFolder)) {
            output.bNotWritable = true; // nor does a folder or a file system that refused once
            continue;
        }
        // The old file must be kept before the write replaces it. If that fails, the output has
        // already been marked failed and its path is not written to.
        if (output.bKeepsOld && !KeepOld(output)) {
            continue;
        }
        const CDigest written = CBatchPlan::Write(source, output, !m_options.bDryRun,
                                                  m_options.bDryRun || m_options.bExplain);
        // The status is read again here because the write may have turned kWritten into kFailed.
        if (output.nStatus == CBatchPlan::kFailed) {
            NoteUnwritable(output, strFolder);
        }
        if (output.nStatus == CBatchPlan::kWritten && !m_options.bDryRun) {
            record(output, written);
        }
        // Seen by the other threads before their next output; a write already under way is not
        // stopped.
        if (output.bDiskFull) {
            m_bDiskFull = true;
        }
    }
}

// In a dry run only strKeptAs is filled in. Otherwise the output's status is asked for again
// afterwards, since keeping the file may have moved it away and the earlier status would then
// describe a file no longer at the path.
bool COutputWriting::KeepOld(tagOUTPUT& output) {
    // The file replaced is the one a link leads to, kept beside itself.
    const std::string strOld = output.status.m_strFinalPath.GetString();
    output.strKeptAs = BackupOf(strOld);
    if (m_options.bDryRun) {
        return true;
    }
    CFileException error(CFileException::none, CFileException::kNoOsError, nullptr);
    if (!CFile::KeepAs(strOld.c_str(), output.strKeptAs.c_str(), &error)) {
        output.Fail(CFailure::FromOpenError(strOld,
                                            "the old file cannot be kept as " + output.strKeptAs +
                                                ", so it is not "
                                                "replaced",
                                            error));
        return false;
    }
    // Kept by a second name, or moved there where a file has one name only.
    CFile::GetStatus(output.strPath.c_str(), output.status);
    return true;
}

std::string COutputWriting::BackupOf(const std::string& strPath) {
    std::error_code error;
    std::string strBackup = strPath + "~";
    // For bank, the names tried are bank~, bank.~1~, bank.~2~ and so on. symlink_status does not
    // follow links, so a link that leads to nothing still counts as a taken name.
    for (int n = 1; fs::exists(fs::symlink_status(PathOf(strBackup), error)); ++n) {
        strBackup = strPath + ".~" + std::to_string(n) + "~";
    }
    return strBackup;
}
