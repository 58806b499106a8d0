#include "BatchConversion.h"

#include "ExitStatus.h"
#include "NamePattern.h"
#include "PresetSearch.h"
#include "ProgressBar.h"
#include "ToolLines.h"
#include "WriteQueue.h"

#include "frontend/Failure.h"
#include "frontend/PresetNames.h"
#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"

#include "platform/ToolHost.h"

#include "platform/File.h"
#include "platform/FolderListing.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

namespace fs = std::filesystem;

namespace {
const char* const kDetailIndent = "    ";
const char* const kStandardInput = "-";
constexpr std::size_t kReportBufferBytes = 64 * 1024;
// Presets read, decided and written together: enough to keep every thread busy, few enough
// that a library of any size takes little memory and shows its first outputs at once.
constexpr std::size_t kPieceSize = 1000;
// For the tests alone: a smaller piece, so that a small library runs in many pieces.
const char* const kPieceSizeVariable = "PRESETCONV_TEST_PIECE_SIZE";

std::size_t PieceSize() {
    const char* lpszSize = std::getenv(kPieceSizeVariable);
    const long nSize = lpszSize != nullptr ? std::atol(lpszSize) : 0;
    return nSize > 0 ? static_cast<std::size_t>(nSize) : kPieceSize;
}

// The length of a path's last name, after its last separator.
std::size_t NameLength(const std::string& strPath) {
    const std::size_t nSeparator = strPath.find_last_of(
        std::string(1, static_cast<char>(fs::path::preferred_separator)) + "/");
    return nSeparator == std::string::npos ? strPath.size() : strPath.size() - nSeparator - 1;
}

// ASCII letters lower-cased, as the system's extension table compares endings.
std::string LowerCase(const std::string& strText) {
    CString text(strText.c_str());
    return text.MakeLower().GetString();
}
} // namespace

CBatchConversion::CBatchConversion(tagBATCH_OPTIONS options)
    : m_options(std::move(options)), m_nPieceSize(PieceSize()) {
    for (const std::string& strPattern : m_options.excludes) {
        m_excludes.emplace_back(strPattern);
    }
}

int CBatchConversion::Run() {
    if (!PrepareOutputFolder()) {
        return kExitFailure;
    }
    // Shown from the start of the search, which in a large library takes a while itself.
    const bool bShowBar = !m_options.bQuiet && CProgressBar::CanShow(stderr);
    CProgressBar progress(stderr, bShowBar);
    if (bShowBar && IsTerminal(stdout)) {
        // The report on the bar's terminal goes out in blocks, with each redraw of the bar: a
        // line at a time, the terminal would take longer than the conversions.
        std::setvbuf(stdout, nullptr, _IOFBF, kReportBufferBytes);
    }
    CollectInputs(progress);
    for (const std::string& strFailure : m_inputFailures) {
        progress.Print(stderr, "presetconv: " + strFailure);
    }
    m_nReadFailures += static_cast<int>(m_inputFailures.size());
    progress.SetTotal(static_cast<int>(m_jobs.size()));

    // Each record is written once, after the last preset whose outputs it names.
    std::map<std::string, std::size_t> lastJobs;
    for (std::size_t i = 0; i < m_jobs.size(); ++i) {
        lastJobs[*m_jobs[i].pFolder] = i;
        lastJobs[OutputFolderOf(m_jobs[i])] = i;
    }
    for (const auto& [strFolder, nLast] : lastJobs) {
        m_recordFolders.emplace_back(nLast, strFolder);
    }
    std::sort(m_recordFolders.begin(), m_recordFolders.end());

    CBatchPlan::tagRULES rules;
    rules.bForce = m_options.bForce;
    rules.bReplaceOthers = m_options.bReplaceOthers;
    rules.bRecorded = true;
    CBatchPlan plan(
        rules, m_inputPaths, [this](std::size_t i) { return PresetOf(m_jobs[i]); },
        [this](const CFileIdentity& identity) { return IsLater(identity); });
    // A folder's record is written a piece after its last output: by then the clock has moved
    // on from the times of the outputs it names, and their stamps vouch for them.
    std::size_t nFirst = 0;
    for (const std::size_t nEnd : PieceEnds()) {
        RunPiece(plan, nFirst, nEnd, progress);
        FinishFolders(nFirst, progress);
        nFirst = nEnd;
    }
    FinishFolders(m_jobs.size(), progress);
    progress.Finish();
    return Summarise();
}

void CBatchConversion::FinishFolders(std::size_t nEnd, CProgressBar& progress) {
    const std::size_t nFirst = m_nFinishedFolders;
    while (m_nFinishedFolders < m_recordFolders.size() &&
           m_recordFolders[m_nFinishedFolders].first < nEnd) {
        ++m_nFinishedFolders;
    }
    // The records written on the threads, a folder to each, and their failures said in order.
    std::vector<std::string> failures(m_nFinishedFolders - nFirst);
    RunParallel(failures.size(), [this, nFirst, &failures](std::size_t n) {
        failures[n] = m_records.Finish(m_recordFolders[nFirst + n].second);
    });
    for (std::size_t n = 0; n < failures.size(); ++n) {
        if (failures[n].empty()) {
            continue;
        }
        ++m_nRecordFailures;
        // The full disk, a folder or a file system that takes no writing is said once, of the
        // first output it failed.
        if (!m_bDiskFullSaid && !IsUnwritable(m_recordFolders[nFirst + n].second)) {
            progress.Print(stderr, "presetconv: " + failures[n]);
        }
    }
    SayRecordProblems(progress);
}

void CBatchConversion::SayRecordProblems(CProgressBar& progress) {
    for (const std::string& strProblem : m_records.TakeProblems()) {
        progress.Print(stderr, "presetconv: " + strProblem);
    }
}

std::vector<std::size_t> CBatchConversion::PieceEnds() {
    // The last preset of each sound; a piece ends only where every sound begun has ended.
    std::vector<std::size_t> soundEnds(m_jobs.size());
    {
        std::unordered_map<std::string, std::size_t> soundIndex;
        std::vector<std::size_t> lastOfSound;
        for (std::size_t i = 0; i < m_jobs.size(); ++i) {
            const auto found = soundIndex.emplace(SoundOf(m_jobs[i]), lastOfSound.size()).first;
            if (found->second == lastOfSound.size()) {
                lastOfSound.push_back(i);
            }
            lastOfSound[found->second] = i;
            soundEnds[i] = found->second;
        }
        for (std::size_t& nEnd : soundEnds) {
            nEnd = lastOfSound[nEnd];
        }
    }
    std::vector<std::size_t> ends;
    std::size_t nFirst = 0;
    std::size_t nSoundsEnd = 0;
    for (std::size_t i = 0; i < m_jobs.size(); ++i) {
        nSoundsEnd = std::max(nSoundsEnd, soundEnds[i]);
        if (nSoundsEnd == i && (i + 1 - nFirst >= m_nPieceSize || i + 1 == m_jobs.size())) {
            ends.push_back(i + 1);
            nFirst = i + 1;
        }
    }
    return ends;
}

CBatchPlan::tagPRESET CBatchConversion::PresetOf(const tagJOB& job) const {
    CBatchPlan::tagPRESET preset;
    preset.strPath = job.strPath;
    preset.targets = m_options.targets;
    preset.bAllTargets = m_options.bAllTargets;
    preset.strSound = SoundOf(job);
    preset.pSource = nullptr;
    return preset;
}

std::string CBatchConversion::SoundOf(const tagJOB& job) {
    return NameKey(TextOf(PathOf(*job.pFolder) / PathOf(job.strPath).stem()));
}

bool CBatchConversion::IsLater(const CFileIdentity& identity) {
    if (m_nPieceEnd >= m_jobs.size()) {
        return false;
    }
    if (!m_pFileIndex) {
        m_pFileIndex = std::make_unique<FileIndex>();
        for (std::size_t i = 0; i < m_jobs.size(); ++i) {
            CPathStatus status;
            CFile::GetStatus(m_jobs[i].strPath.c_str(), status);
            if (status.m_lOsError == 0 && status.m_bExists) {
                m_pFileIndex->emplace(status.m_identity, i);
            }
        }
    }
    const auto found = m_pFileIndex->find(identity);
    return found != m_pFileIndex->end() && found->second >= m_nPieceEnd;
}

bool CBatchConversion::PrepareOutputFolder() {
    if (m_options.strOutputDir.empty() || m_options.bDryRun) {
        return true;
    }
    std::error_code error;
    fs::create_directories(PathOf(m_options.strOutputDir), error);
    if (error || !fs::is_directory(PathOf(m_options.strOutputDir))) {
        const std::string strDetail =
            error ? error.message() : std::string("a file of that name is in the way");
        CToolLines::Fail(
            CFailure(m_options.strOutputDir, "the output folder cannot be made", strDetail).what());
        return false;
    }
    return true;
}

void CBatchConversion::CollectInputs(CProgressBar& progress) {
    for (const std::string& strInput : m_options.inputs) {
        CollectInput(strInput, fs::path(), progress);
    }
    if (!m_options.strFilesFrom.empty()) {
        CollectListed(progress);
    }
    const std::string strNote = CPresetNames::MacMetadataNote(m_nMacFiles, m_nMacFolders);
    if (!strNote.empty() && !m_options.bQuiet) {
        progress.Print(stdout, strNote);
    }
}

void CBatchConversion::CollectInput(const std::string& strInput, const fs::path& relativeFolder,
                                    CProgressBar& progress) {
    const fs::path input = PathOf(strInput);
    // A file or folder named, or listed, is left out by the name of any folder on its path.
    for (const fs::path& part : input) {
        if (part != "." && part != ".." && part != input.root_path() &&
            CNamePattern::AnyExcludes(m_excludes, TextOf(part), TextOf(input))) {
            return;
        }
    }
    std::error_code error;
    const fs::file_status status = fs::status(input, error);
    if (fs::is_directory(status)) {
        CollectFolder(input, relativeFolder, progress);
    } else if (fs::exists(status)) {
        AddNamedFile(strInput, relativeFolder, progress);
    } else {
        m_inputFailures.push_back(
            CFailure(strInput, "no such file or folder", error ? error.message() : "").what());
    }
    progress.SetFound(static_cast<int>(m_jobs.size()));
}

void CBatchConversion::CollectListed(CProgressBar& progress) {
    const std::string& strList = m_options.strFilesFrom;
    std::string strNames;
    if (strList == kStandardInput) {
        strNames.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        std::ifstream list(PathOf(strList), std::ios::binary);
        if (!list) {
            m_inputFailures.push_back(
                CFailure(strList, "the list of files cannot be read", std::strerror(errno)).what());
            return;
        }
        strNames.assign(std::istreambuf_iterator<char>(list), std::istreambuf_iterator<char>());
    }
    const char cEnd = m_options.bNull ? '\0' : '\n';
    const fs::path base = fs::absolute(PathOf(m_options.strBase.empty() ? "." : m_options.strBase))
                              .lexically_normal();
    for (std::size_t nStart = 0; nStart < strNames.size();) {
        std::size_t nEnd = strNames.find(cEnd, nStart);
        nEnd = nEnd == std::string::npos ? strNames.size() : nEnd;
        std::string strName = strNames.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (!m_options.bNull && !strName.empty() && strName.back() == '\r') {
            strName.pop_back(); // a list written on Windows
        }
        if (strName.empty()) {
            continue;
        }
        // Below the output folder, a listed file keeps its folder path, and a listed folder its
        // own, relative to the base.
        std::error_code error;
        const fs::path name = PathOf(strName);
        const fs::path place = fs::is_directory(name, error) ? name : name.parent_path();
        const fs::path relative = fs::absolute(place).lexically_normal().lexically_relative(base);
        if (!m_options.strOutputDir.empty() &&
            (relative.empty() || *relative.begin() == fs::path(".."))) {
            m_inputFailures.push_back(
                CFailure(strName, "it is not inside the base folder " + TextOf(base) + " (--base)",
                         "")
                    .what());
            continue;
        }
        CollectInput(strName, relative == fs::path(".") ? fs::path() : relative, progress);
    }
}

bool CBatchConversion::IsExcluded(const fs::path& path) const {
    return CNamePattern::AnyExcludes(m_excludes, TextOf(path.filename()), TextOf(path));
}

void CBatchConversion::AddNamedFile(const std::string& strInput, const fs::path& relativeFolder,
                                    CProgressBar& progress) {
    const fs::path file = PathOf(strInput);
    const std::string strName = TextOf(file.filename());
    if (CPresetNames::IsMacMetadataFile(strName)) {
        ++m_nMacFiles;
    } else if (CProductTable::FindByEnding(strName) != nullptr &&
               !CPresetNames::IsPresetName(strName)) {
        progress.Print(stdout, strInput + ": skipped: its name is an ending alone, with no name "
                                          "before it for its outputs");
    } else if (!IsSourceProduct(file)) {
        progress.Print(stdout, strInput + ": skipped: --from names other products");
    } else {
        AddInput(file, true, FolderOf(file.parent_path(), relativeFolder));
    }
}

// The presets in the folder and the folders inside it; the output folder, when it lies inside,
// and what --exclude leaves out, are not searched.
void CBatchConversion::CollectFolder(const fs::path& folder, const fs::path& relativeFolder,
                                     CProgressBar& progress) {
    const CPresetSearch::tagRESULT found = CPresetSearch::Find(
        folder, PathOf(m_options.strOutputDir),
        [this](const fs::path& file) { return !IsExcluded(file) && IsSourceProduct(file); },
        [this](const fs::path& subfolder) { return !IsExcluded(subfolder); });
    m_inputFailures.insert(m_inputFailures.end(), found.failures.begin(), found.failures.end());
    m_nMacFiles += found.nMacFiles;
    m_nMacFolders += found.nMacFolders;
    if (!m_options.bQuiet) {
        for (const std::string& strSkip : found.skips) {
            progress.Print(stdout, strSkip);
        }
    }
    // The files come folder by folder: each folder's paths are found once.
    std::vector<tagFOLDER> folders(found.folders.size(), tagFOLDER{nullptr, nullptr});
    for (const CPresetSearch::tagFOUND& file : found.files) {
        tagFOLDER& where = folders[file.nFolder];
        if (where.pFolder == nullptr) {
            const fs::path& parent = found.folders[file.nFolder];
            where = FolderOf(
                parent, (relativeFolder / parent.lexically_relative(folder)).lexically_normal());
        }
        AddInput(found.FileOf(file), file.bMaybeLink, where);
    }
}

bool CBatchConversion::IsSourceProduct(const fs::path& file) const {
    if (m_options.sources.empty()) {
        return true;
    }
    const tagPRODUCT_ROW* pRow = CProductTable::FindByEnding(TextOf(file.filename()));
    return pRow != nullptr && std::find(m_options.sources.begin(), m_options.sources.end(),
                                        pRow->nProduct) != m_options.sources.end();
}

CBatchConversion::tagFOLDER CBatchConversion::FolderOf(const fs::path& folder,
                                                       const fs::path& relativeFolder) {
    const std::string strOutputFolder =
        m_options.strOutputDir.empty()
            ? TextOf(folder)
            : TextOf((PathOf(m_options.strOutputDir) / relativeFolder).lexically_normal());
    return {&CanonicalFolder(folder), &*m_outputFolders.insert(strOutputFolder).first};
}

void CBatchConversion::AddInput(const fs::path& file, bool bMaybeLink, const tagFOLDER& folder) {
    const std::string strCanonical =
        NameKey(bMaybeLink ? Canonical(file) : TextOf(PathOf(*folder.pFolder) / file.filename()));
    if (!m_inputPaths.emplace(strCanonical).second) {
        return; // named twice: converted once
    }
    m_jobs.push_back({TextOf(file), folder.pFolder, folder.pOutputFolder});
}

CBatchPlan::tagPLACE CBatchConversion::Locate(tagPIECE& piece, std::size_t i,
                                              const tagPRODUCT_ROW& row) {
    CBatchPlan::tagPLACE place;
    const std::string& strOutputStem = piece.outputStems[i];
    place.strPath = strOutputStem + row.lpszExtension;
    // One status query tells whether the output is the source or in the way, and serves the
    // writer; only a link makes its canonical path other than its folder's and name. In a
    // folder still to be made, none is there.
    if (piece.newFolders[i]) {
        place.status = CPathStatus();
        place.status.m_strPath = place.strPath.c_str();
        place.status.m_strFinalPath = place.status.m_strPath;
    } else {
        CFile::GetStatus(place.strPath.c_str(), place.status);
    }
    // Where no file has the name, one whose name differs only in case is taken for the output:
    // two such names are one file where names ignore case, and Pad.VXC is the 0x5A file of Pad.
    const bool bRespelled = !place.status.m_bExists && !place.status.m_bLink &&
                            place.status.m_lOsError == 0 && Respell(place.strPath);
    if (bRespelled) {
        CFile::GetStatus(place.strPath.c_str(), place.status);
    }
    if (place.status.m_bLink || bRespelled) {
        place.strKey = NameKey(Canonical(place.strPath));
    } else {
        std::string& strCanonicalStem = piece.canonicalStems[i];
        if (strCanonicalStem.empty()) {
            const fs::path stem = PathOf(strOutputStem);
            strCanonicalStem = TextOf(PathOf(*piece.recordFolders[i]) / stem.filename());
        }
        place.strKey = NameKey(strCanonicalStem + row.lpszExtension);
    }
    ReadRecord(piece, i, row.nProduct, place);
    return place;
}

void CBatchConversion::FindNewFolders(tagPIECE& piece,
                                      const std::vector<const std::string*>& folders) {
    // Asked once a folder, before the threads ask of each output in it: where the folder is not
    // there yet, each of their queries would fail on the same missing name, which the system
    // makes and drops again each time, and the threads would meet on the folder above.
    std::map<const std::string*, bool> newFolders;
    piece.newFolders.resize(folders.size());
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const auto found = newFolders.emplace(folders[i], false);
        if (found.second && !folders[i]->empty()) {
            CPathStatus status;
            CFile::GetStatus(folders[i]->c_str(), status);
            found.first->second = status.m_lOsError == 0 && !status.m_bExists && !status.m_bLink;
        }
        piece.newFolders[i] = found.first->second;
    }
}

void CBatchConversion::ReadRecords(tagPIECE& piece) {
    const std::size_t nCount = piece.presets.size();
    // Each folder's record read on a thread of its own: a record may name thousands of outputs.
    std::vector<std::pair<const std::string*, std::string>> folders;
    std::set<const std::string*> seen;
    for (std::size_t i = 0; i < nCount; ++i) {
        const tagJOB& job = m_jobs[piece.nFirst + i];
        if (seen.insert(piece.recordFolders[i]).second) {
            folders.emplace_back(piece.recordFolders[i], *job.pOutputFolder);
        }
        if (seen.insert(job.pFolder).second) {
            folders.emplace_back(job.pFolder, TextOf(PathOf(job.strPath).parent_path()));
        }
    }
    RunParallel(folders.size(), [this, &folders](std::size_t n) {
        m_records.Of(*folders[n].first, folders[n].second);
    });
    piece.outputRecords.resize(nCount);
    piece.sourceRecords.resize(nCount);
    piece.sourcesAsRecorded.resize(nCount);
    piece.recorded.resize(nCount);
    // How each record names its sources: the folder found once for each pair of folders.
    std::map<std::pair<const std::string*, const std::string*>, std::string> relative;
    for (std::size_t i = 0; i < nCount; ++i) {
        const tagJOB& job = m_jobs[piece.nFirst + i];
        // The presets of a folder come one after another: each folder's record is asked once.
        const bool bSameFolders = i > 0 && piece.recordFolders[i] == piece.recordFolders[i - 1] &&
                                  job.pFolder == m_jobs[piece.nFirst + i - 1].pFolder;
        piece.outputRecords[i] = bSameFolders
                                     ? piece.outputRecords[i - 1]
                                     : &m_records.Of(*piece.recordFolders[i], std::string());
        piece.sourceRecords[i] =
            bSameFolders ? piece.sourceRecords[i - 1] : &m_records.Of(*job.pFolder, std::string());
        const auto [found, bNew] =
            relative.try_emplace(std::make_pair(job.pFolder, piece.recordFolders[i]));
        if (bNew) {
            found->second = SourceFolderAsRecorded(*job.pFolder, *piece.recordFolders[i]);
        }
        const std::string& strPath = job.strPath;
        piece.sourcesAsRecorded[i] =
            found->second + strPath.substr(strPath.size() - NameLength(strPath));
    }
}

void CBatchConversion::ReadRecord(tagPIECE& piece, std::size_t i, int nProduct,
                                  CBatchPlan::tagPLACE& place) {
    const tagJOB& job = m_jobs[piece.nFirst + i];
    const CPresetSource& source = *piece.sources[i];
    const COutputRecord& record = *piece.outputRecords[i];
    const std::string& strShown = *job.pOutputFolder;
    const COutputRecord::tagENTRY* pEntry =
        record.Find(place.strPath.substr(place.strPath.size() - NameLength(place.strPath)));
    const CPathStatus& status = place.status;
    place.pRecorded = pEntry;
    if (pEntry != nullptr) {
        place.bVouched = record.Vouches(*pEntry, status);
        // Which source it was made from matters only once its source's bytes are not those
        // it was made from.
        if (pEntry->source != source.GetDigest()) {
            place.bFromSource = NameKey(pEntry->strSource) == NameKey(piece.sourcesAsRecorded[i]);
            place.strMadeFrom = COutputRecords::PathIn(strShown, pEntry->strSource);
        }
    }
    if (status.m_lOsError != 0 || !status.m_bExists || status.m_bDirectory || place.bVouched) {
        return;
    }
    // Only its bytes can tell whether the file there is the tool's, or the conversion's; it is
    // read where its size says they could be, and the conversion made here, on the threads.
    std::size_t nConverted = 0;
    try {
        if (source.AskVerdict(nProduct).Converts()) {
            nConverted = source.ConvertedFile(nProduct, place.strPath).size();
        }
    } catch (const CFailure&) {
        // the plan says what fails
    }
    const bool bCouldTell = (pEntry != nullptr && status.m_nSize == pEntry->stamp.nSize) ||
                            status.m_nSize == nConverted;
    if (bCouldTell && m_inputPaths.count(CDigest(place.strKey)) == 0) {
        place.bDigestKnown = COutputRecords::ReadDigest(place.strPath, place.digest);
    }
}

void CBatchConversion::ReadRecordOfSource(const tagPIECE& piece, std::size_t i,
                                          CBatchPlan::tagPRESET& preset) {
    const std::string& strPath = preset.strPath;
    const std::size_t nName = NameLength(strPath);
    preset.pMadeAs = piece.sourceRecords[i]->Find(strPath.substr(strPath.size() - nName));
    if (preset.pMadeAs != nullptr) {
        preset.strMadeFrom = COutputRecords::PathIn(TextOf(PathOf(strPath).parent_path()),
                                                    preset.pMadeAs->strSource);
    }
}

const std::string& CBatchConversion::OutputFolderOf(const tagJOB& job) {
    return CanonicalFolder(PathOf(*job.pOutputFolder));
}

std::string CBatchConversion::SourceFolderAsRecorded(const std::string& strSourceFolder,
                                                     const std::string& strFolder) {
    if (strSourceFolder == strFolder) {
        return std::string();
    }
    const fs::path source = PathOf(strSourceFolder);
    const fs::path relative = source.lexically_relative(PathOf(strFolder));
    std::string strRelative = TextOf(relative.empty() ? source : relative);
    // The record's names take '/' on every system, so that a library keeps it when it moves.
    std::replace(strRelative.begin(), strRelative.end(),
                 static_cast<char>(fs::path::preferred_separator), '/');
    return strRelative + "/";
}

bool CBatchConversion::Respell(std::string& strPath) {
    std::string strName;
    const Spellings& names = Listed(strPath, strName);
    if (names.empty()) {
        return false; // a folder still to be made, as under a new output folder
    }
    const auto spellings = names.find(LowerCase(strName));
    if (spellings == names.end()) {
        return false;
    }
    strPath.replace(strPath.size() - strName.size(), strName.size(), spellings->second.front());
    return true;
}

const CBatchConversion::Spellings& CBatchConversion::Listed(const std::string& strPath,
                                                            std::string& strName) {
    const std::size_t nSeparator = strPath.rfind(static_cast<char>(fs::path::preferred_separator));
    const std::string strFolder = nSeparator == std::string::npos ? std::string(".")
                                  : nSeparator == 0               ? strPath.substr(0, 1)
                                                                  : strPath.substr(0, nSeparator);
    strName = nSeparator == std::string::npos ? strPath : strPath.substr(nSeparator + 1);
    // A folder is listed by the first thread that asks; the others wait for it. What is listed
    // stays where it is, so its names are read without the lock.
    const std::lock_guard<std::mutex> lock(m_folderNamesMutex);
    auto found = m_folderNames.find(strFolder);
    if (found == m_folderNames.end()) {
        std::vector<CFolderListing::tagENTRY> entries;
        std::string strReason; // a folder that cannot be listed holds no name to take
        CFolderListing::Read(PathOf(strFolder), entries, strReason);
        std::map<std::string, std::vector<std::string>> names;
        for (const CFolderListing::tagENTRY& entry : entries) {
            const std::string strEntry = TextOf(entry.name);
            names[LowerCase(strEntry)].push_back(strEntry);
        }
        for (auto& [strLower, spellings] : names) {
            std::sort(spellings.begin(), spellings.end());
        }
        found = m_folderNames.emplace(strFolder, std::move(names)).first;
    }
    return found->second;
}

void CBatchConversion::RunPiece(CBatchPlan& plan, std::size_t nFirst, std::size_t nEnd,
                                CProgressBar& progress) {
    tagPIECE piece;
    const std::size_t nCount = nEnd - nFirst;
    piece.nFirst = nFirst;
    piece.presets.reserve(nCount);
    piece.outputStems.reserve(nCount);
    for (std::size_t i = nFirst; i < nEnd; ++i) {
        piece.presets.push_back(PresetOf(m_jobs[i]));
        piece.outputStems.push_back(
            TextOf(PathOf(*m_jobs[i].pOutputFolder) / PathOf(m_jobs[i].strPath).stem()));
    }
    piece.canonicalStems.resize(nCount);
    piece.sources.resize(nCount);
    piece.places.resize(nCount);
    piece.failures.resize(nCount);
    piece.outputs.resize(nCount);
    piece.done.resize(nCount);
    piece.recordFolders.resize(nCount);
    std::vector<const std::string*> folders(nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        folders[i] = m_jobs[nFirst + i].pOutputFolder;
        // Each output folder's canonical path found here, so that the threads below only look
        // it up.
        piece.recordFolders[i] = &CanonicalFolder(PathOf(piece.outputStems[i]).parent_path());
    }
    ReadRecords(piece);
    FindNewFolders(piece, folders);
    // Each preset read, and its outputs located, on the threads: the status queries are most
    // of the plan's work.
    RunParallel(nCount, [this, &piece](std::size_t i) {
        auto pSource = std::make_unique<CPresetSource>(piece.presets[i].strPath);
        try {
            pSource->Load();
            piece.sources[i] = std::move(pSource);
        } catch (const CFailure& error) {
            piece.failures[i] = error.what();
            return;
        }
        piece.presets[i].pSource = piece.sources[i].get();
        ReadRecordOfSource(piece, i, piece.presets[i]);
        for (const int nProduct : CBatchPlan::Targets(piece.presets[i])) {
            piece.places[i].push_back(Locate(piece, i, *CProductTable::FindByProduct(nProduct)));
        }
    });

    SayRecordProblems(progress);

    // Every output decided in the order of the presets: what is written, what is skipped and
    // why. The writers take each preset as soon as its outputs are decided and their folders
    // made, while the plan decides the next; the thread deciding writes too once it is done.
    // The sources stay to the end of the piece, since the plan asks the presets of a sound of
    // each other.
    m_nPieceEnd = nEnd;
    CWriteQueue queue(folders);
    std::size_t nNextReport = 0;
    auto finish = [&](std::size_t i) {
        if (piece.sources[i]) {
            WriteOutputs(piece, i);
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        piece.done[i] = 1;
        progress.SetDone(++m_nDone);
        // Reported in the order of the presets, as soon as all before are done.
        while (nNextReport < nCount && piece.done[nNextReport] != 0) {
            for (const tagLINE& line : Report(piece, nNextReport++)) {
                progress.Print(line.pStream, line.strText);
            }
        }
    };
    auto write = [&] {
        for (std::size_t i = 0; queue.Take(i);) {
            finish(i);
        }
    };
    std::vector<std::thread> writers;
    for (std::size_t t = 1; t < Threads(nCount); ++t) {
        writers.emplace_back(write);
    }
    std::vector<std::size_t> nextPlaces(nCount);
    try {
        plan.DecidePiece(
            piece.presets, nFirst,
            [&piece, &nextPlaces](std::size_t i, const tagPRODUCT_ROW&) {
                const std::size_t n = i - piece.nFirst;
                return std::move(piece.places[n][nextPlaces[n]++]);
            },
            [&](std::size_t i, std::vector<tagOUTPUT> outputs) {
                for (tagOUTPUT& output : outputs) {
                    // Once the disk is full, no output is tried and no folder made for one.
                    if (output.nStatus == CBatchPlan::kWritten && !m_bDiskFull) {
                        MakeFolder(output, *piece.recordFolders[i]);
                    }
                }
                const bool bWrites =
                    std::any_of(outputs.begin(), outputs.end(), [](const tagOUTPUT& output) {
                        return output.nStatus == CBatchPlan::kWritten;
                    });
                piece.outputs[i] = std::move(outputs);
                // A preset with nothing to write is done at once, where it is decided: handed to
                // a writer, each would cost the deciding thread a writer's waking.
                if (bWrites) {
                    queue.Add(i);
                } else {
                    finish(i);
                }
            });
    } catch (...) {
        queue.Close(); // what is decided is written, and the failure passed on
        for (std::thread& writer : writers) {
            writer.join();
        }
        throw;
    }
    queue.Close();
    write();
    for (std::thread& writer : writers) {
        writer.join();
    }
    // What each folder's record learns, a folder to a thread.
    std::map<const std::string*, std::vector<COutputRecord::tagENTRY>> learnt;
    for (std::size_t i = 0; i < nCount; ++i) {
        std::vector<COutputRecord::tagENTRY>& entries = learnt[piece.recordFolders[i]];
        std::move(piece.recorded[i].begin(), piece.recorded[i].end(), std::back_inserter(entries));
    }
    std::vector<std::pair<const std::string*, std::vector<COutputRecord::tagENTRY>>> learners(
        std::make_move_iterator(learnt.begin()), std::make_move_iterator(learnt.end()));
    RunParallel(learners.size(), [this, &learners](std::size_t n) {
        m_records.Add(*learners[n].first, std::move(learners[n].second));
    });
}

void CBatchConversion::MakeFolder(tagOUTPUT& output, const std::string& strFolder) {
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
        m_bAnyUnwritable = true;
    }
}

bool CBatchConversion::IsUnwritable(const std::string& strFolder) {
    if (!m_bAnyUnwritable) {
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(m_unwritableMutex);
        if (m_unwritableFolders.count(strFolder) != 0) {
            return true;
        }
        if (m_readOnlyVolumes.empty()) {
            return false;
        }
    }
    const ULONGLONG nVolume = VolumeOf(strFolder);
    const std::lock_guard<std::mutex> lock(m_unwritableMutex);
    return m_readOnlyVolumes.count(nVolume) != 0;
}

ULONGLONG CBatchConversion::VolumeOf(const std::string& strFolder) {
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

void CBatchConversion::NoteUnwritable(tagOUTPUT& output, const std::string& strFolder) {
    const bool bReadOnly = output.bReadOnly;
    CFileException refusal(CFileException::none, CFileException::kNoOsError, nullptr);
    if (!bReadOnly &&
        (!output.bDenied || CFile::CheckFolderWritable(strFolder.c_str(), &refusal))) {
        return; // the file's own failure, not its folder's
    }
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

void CBatchConversion::WriteOutputs(tagPIECE& piece, std::size_t i) {
    const CPresetSource& source = *piece.sources[i];
    for (tagOUTPUT& output : piece.outputs[i]) {
        if (output.bRecords && !m_options.bDryRun) {
            Record(piece, i, output, output.there);
        }
        if (output.nStatus != CBatchPlan::kWritten) {
            continue;
        }
        if (m_bDiskFull) {
            output.bNotTried = true; // a full disk takes no more, and each try would say so
            continue;
        }
        const std::string& strFolder = *piece.recordFolders[i];
        if (output.bNotWritable || IsUnwritable(strFolder)) {
            output.bNotWritable = true; // nor does a folder or a file system that refused once
            continue;
        }
        if (output.bKeepsOld && !KeepOld(output)) {
            continue;
        }
        const CDigest written = CBatchPlan::Write(source, output, !m_options.bDryRun,
                                                  m_options.bDryRun || m_options.bExplain);
        if (output.nStatus == CBatchPlan::kFailed) {
            NoteUnwritable(output, strFolder);
        }
        if (output.nStatus == CBatchPlan::kWritten && !m_options.bDryRun) {
            Record(piece, i, output, written);
        }
        if (output.bDiskFull) {
            m_bDiskFull = true;
        }
    }
}

void CBatchConversion::Record(tagPIECE& piece, std::size_t i, const tagOUTPUT& output,
                              const CDigest& digest) {
    COutputRecord::tagENTRY entry;
    entry.strOutput = output.strPath.substr(output.strPath.size() - NameLength(output.strPath));
    entry.stamp = COutputRecord::tagSTAMP::Of(output.status);
    entry.output = digest;
    entry.strSource = piece.sourcesAsRecorded[i];
    entry.source = piece.sources[i]->GetDigest();
    piece.recorded[i].push_back(std::move(entry));
}

bool CBatchConversion::KeepOld(tagOUTPUT& output) {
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

std::string CBatchConversion::BackupOf(const std::string& strPath) {
    std::error_code error;
    std::string strBackup = strPath + "~";
    for (int n = 1; fs::exists(fs::symlink_status(PathOf(strBackup), error)); ++n) {
        strBackup = strPath + ".~" + std::to_string(n) + "~";
    }
    return strBackup;
}

std::vector<CBatchConversion::tagLINE> CBatchConversion::Report(const tagPIECE& piece,
                                                                std::size_t i) {
    std::vector<tagLINE> lines;
    if (!piece.failures[i].empty()) {
        ++m_nReadFailures;
        lines.push_back({stderr, "presetconv: " + piece.failures[i]});
        return lines;
    }
    const std::vector<tagOUTPUT>& outputs = piece.outputs[i];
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
        const std::string& strSource = piece.presets[i].strPath;
        switch (output.nStatus) {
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
            m_nUpdated += output.bUpdates ? 1 : 0;
            m_nReplaced += output.bReplaces && !output.bUpdates ? 1 : 0;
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
            if (bRefused && !m_saidRefusals.insert(output.strRefusedBy).second) {
                ++m_nNotWritable;
                break;
            }
            ++m_nFailed;
            if (output.bDiskFull && m_bDiskFullSaid) {
                break; // the full disk is said once, of the first output it failed
            }
            std::string strFile = output.strFailedFile;
            std::string strText = output.strText;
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

int CBatchConversion::Summarise() const {
    const int nOutputs = m_nWritten + m_nSkipped + m_nFailed + m_nNotTried + m_nNotWritable;
    const std::string strReadFailures =
        m_nReadFailures == 0
            ? std::string()
            : "; " + CPresetText::Count(m_nReadFailures, "input") + " could not be read";
    if (m_jobs.empty() && m_inputFailures.empty()) {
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
            if (nCount > 0) {
                strOfThem += (strOfThem.empty() ? "" : ", ") + std::to_string(nCount) +
                             (strOfThem.empty() ? " of them " : " ") + lpszWord;
            }
        }
        if (!strOfThem.empty()) {
            strWritten += " (" + strOfThem + ")";
        }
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
        if (m_bDiskFullSaid) {
            std::printf("stopped: the disk is full; %s not tried (%s)\n",
                        CPresetText::Count(m_nNotTried, "output").c_str(), strCounts.c_str());
        } else {
            const char* lpszLead = m_options.bDryRun ? "dry run: "
                                   : m_nWritten == 0 ? "nothing was written: "
                                                     : "";
            std::printf("%s%s\n", lpszLead, strCounts.c_str());
        }
    }
    return m_nFailed > 0 || m_nReadFailures > 0 || m_nRecordFailures > 0 ? kExitFailure
                                                                         : kExitSuccess;
}

void CBatchConversion::RunParallel(std::size_t nCount,
                                   const std::function<void(std::size_t)>& work) const {
    std::atomic<std::size_t> nNext(0);
    auto worker = [&] {
        for (std::size_t n = nNext++; n < nCount; n = nNext++) {
            work(n);
        }
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < Threads(nCount); ++t) {
        threads.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

std::size_t CBatchConversion::Threads(std::size_t nCount) const {
    return std::min(static_cast<std::size_t>(std::max(m_options.nJobs, 1)), nCount);
}

const std::string& CBatchConversion::CanonicalFolder(const fs::path& folder) {
    const std::string strFolder = folder.empty() ? std::string(".") : TextOf(folder);
    auto it = m_canonicalFolders.find(strFolder);
    if (it == m_canonicalFolders.end()) {
        it = m_canonicalFolders.emplace(strFolder, Canonical(strFolder)).first;
    }
    return it->second;
}

std::string CBatchConversion::Canonical(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    if (error) {
        canonical = fs::absolute(path, error).lexically_normal();
    }
    return TextOf(canonical);
}
