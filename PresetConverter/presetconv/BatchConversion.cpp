#include "BatchConversion.h"

#include "ToolLines.h"
#include "WriteQueue.h"

#include "frontend/Failure.h"
#include "frontend/ProductTable.h"

#include "platform/File.h"
#include "platform/ToolHost.h"

#include "ExitStatus.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kReportBufferBytes = 64 * 1024;
} // namespace

CBatchConversion::CBatchConversion(tagBATCH_OPTIONS options)
    : m_options(std::move(options)), m_inputs(m_options, m_spelling), m_pieces(m_inputs.GetJobs()),
      m_threads(m_options.nJobs), m_writing(m_options), m_report(m_options) {}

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
    m_inputs.Collect(progress);
    const std::vector<tagJOB>& jobs = m_inputs.GetJobs();
    for (const std::string& strFailure : m_inputs.GetFailures()) {
        progress.Print(stderr, "presetconv: " + strFailure);
    }
    m_report.CountReadFailures(static_cast<int>(m_inputs.GetFailures().size()));
    progress.SetTotal(static_cast<int>(jobs.size()));

    // Each record is written once, after the last preset whose outputs it names.
    std::map<std::string, std::size_t> lastJobs;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        lastJobs[*jobs[i].pFolder] = i;
        lastJobs[OutputFolderOf(jobs[i])] = i;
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
        rules, m_inputs.GetPaths(), [this, &jobs](std::size_t i) { return PresetOf(jobs[i]); },
        [this](const CFileIdentity& identity) { return m_pieces.IsLater(identity); });
    // A folder's record is written a piece after its last output: by then the clock has moved
    // on from the times of the outputs it names, and their stamps vouch for them.
    std::size_t nFirst = 0;
    for (const std::size_t nEnd : m_pieces.Ends()) {
        RunPiece(plan, nFirst, nEnd, progress);
        FinishFolders(nFirst, progress);
        nFirst = nEnd;
    }
    FinishFolders(jobs.size(), progress);
    progress.Finish();
    return m_report.Summarise(jobs.empty() && m_inputs.GetFailures().empty());
}

void CBatchConversion::FinishFolders(std::size_t nEnd, CProgressBar& progress) {
    const std::size_t nFirst = m_nFinishedFolders;
    while (m_nFinishedFolders < m_recordFolders.size() &&
           m_recordFolders[m_nFinishedFolders].first < nEnd) {
        ++m_nFinishedFolders;
    }
    // The records written on the threads, a folder to each, and their failures said in order.
    std::vector<std::string> failures(m_nFinishedFolders - nFirst);
    m_threads.Run(failures.size(), [this, nFirst, &failures](std::size_t n) {
        failures[n] = m_records.Finish(m_recordFolders[nFirst + n].second);
    });
    for (std::size_t n = 0; n < failures.size(); ++n) {
        if (failures[n].empty()) {
            continue;
        }
        m_report.CountRecordFailure();
        // The full disk, a folder or a file system that takes no writing is said once, of the
        // first output it failed.
        if (!m_report.IsDiskFullSaid() &&
            !m_writing.IsUnwritable(m_recordFolders[nFirst + n].second)) {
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

CBatchPlan::tagPRESET CBatchConversion::PresetOf(const tagJOB& job) const {
    CBatchPlan::tagPRESET preset;
    preset.strPath = job.strPath;
    preset.targets = m_options.targets;
    preset.bAllTargets = m_options.bAllTargets;
    preset.strSound = CBatchPieces::SoundOf(job);
    preset.pSource = nullptr;
    return preset;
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
                            place.status.m_lOsError == 0 && m_spelling.Respell(place.strPath);
    if (bRespelled) {
        CFile::GetStatus(place.strPath.c_str(), place.status);
    }
    if (place.status.m_bLink || bRespelled) {
        place.strKey = NameKey(CPathSpelling::Canonical(place.strPath));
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
        const tagJOB& job = m_inputs.GetJobs()[piece.nFirst + i];
        if (seen.insert(piece.recordFolders[i]).second) {
            folders.emplace_back(piece.recordFolders[i], *job.pOutputFolder);
        }
        if (seen.insert(job.pFolder).second) {
            folders.emplace_back(job.pFolder, TextOf(PathOf(job.strPath).parent_path()));
        }
    }
    m_threads.Run(folders.size(), [this, &folders](std::size_t n) {
        m_records.Of(*folders[n].first, folders[n].second);
    });
    piece.outputRecords.resize(nCount);
    piece.sourceRecords.resize(nCount);
    piece.sourcesAsRecorded.resize(nCount);
    piece.recorded.resize(nCount);
    // How each record names its sources: the folder found once for each pair of folders.
    std::map<std::pair<const std::string*, const std::string*>, std::string> relative;
    for (std::size_t i = 0; i < nCount; ++i) {
        const tagJOB& job = m_inputs.GetJobs()[piece.nFirst + i];
        // The presets of a folder come one after another: each folder's record is asked once.
        const bool bSameFolders = i > 0 && piece.recordFolders[i] == piece.recordFolders[i - 1] &&
                                  job.pFolder == m_inputs.GetJobs()[piece.nFirst + i - 1].pFolder;
        piece.outputRecords[i] = bSameFolders
                                     ? piece.outputRecords[i - 1]
                                     : &m_records.Of(*piece.recordFolders[i], std::string());
        piece.sourceRecords[i] =
            bSameFolders ? piece.sourceRecords[i - 1] : &m_records.Of(*job.pFolder, std::string());
        const auto [found, bNew] =
            relative.try_emplace(std::make_pair(job.pFolder, piece.recordFolders[i]));
        if (bNew) {
            found->second = CPathSpelling::FolderAsRecorded(*job.pFolder, *piece.recordFolders[i]);
        }
        piece.sourcesAsRecorded[i] = found->second + CPathSpelling::NameOf(job.strPath);
    }
}

void CBatchConversion::ReadRecord(tagPIECE& piece, std::size_t i, int nProduct,
                                  CBatchPlan::tagPLACE& place) {
    const tagJOB& job = m_inputs.GetJobs()[piece.nFirst + i];
    const CPresetSource& source = *piece.sources[i];
    const COutputRecord& record = *piece.outputRecords[i];
    const std::string& strShown = *job.pOutputFolder;
    const COutputRecord::tagENTRY* pEntry = record.Find(CPathSpelling::NameOf(place.strPath));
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
    // The record learns the source's stamp where it holds none that vouches for the source.
    place.bRestamps = pEntry != nullptr && source.IsRead() &&
                      !record.VouchesSource(*pEntry, piece.sourceStatuses[i]);
    // A recalled source is read again where its outputs are not vouched for.
    if (status.m_lOsError != 0 || !status.m_bExists || status.m_bDirectory || place.bVouched ||
        !source.IsRead()) {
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
    if (bCouldTell && m_inputs.GetPaths().count(CDigest(place.strKey)) == 0) {
        place.bDigestKnown = COutputRecords::ReadDigest(place.strPath, place.digest);
    }
}

void CBatchConversion::ReadRecordOfSource(const tagPIECE& piece, std::size_t i,
                                          CBatchPlan::tagPRESET& preset) {
    const std::string& strPath = preset.strPath;
    preset.pMadeAs = piece.sourceRecords[i]->Find(CPathSpelling::NameOf(strPath));
    if (preset.pMadeAs != nullptr) {
        preset.strMadeFrom = COutputRecords::PathIn(TextOf(PathOf(strPath).parent_path()),
                                                    preset.pMadeAs->strSource);
    }
}

bool CBatchConversion::Recall(tagPIECE& piece, std::size_t i) {
    CBatchPlan::tagPRESET& preset = piece.presets[i];
    CPresetSource& source = *piece.sources[i];
    // The presets of a sound, and the tool's own copies, are told apart by their bytes; a
    // forced run writes every output.
    if (m_options.bForce || preset.pMadeAs != nullptr || piece.alone[i] == 0) {
        return false;
    }
    const COutputRecord& record = *piece.outputRecords[i];
    const CPathStatus& status = piece.sourceStatuses[i];
    const std::string strStem = CPathSpelling::NameOf(piece.outputStems[i]);
    const std::string strSourceKey = NameKey(piece.sourcesAsRecorded[i]);
    // The output in each product that the record says was made from the source as it is.
    std::map<int, const COutputRecord::tagENTRY*> made;
    for (const tagPRODUCT_ROW& row : CProductTable::InProductOrder()) {
        const COutputRecord::tagENTRY* pEntry = record.Find(strStem + row.lpszExtension);
        if (pEntry != nullptr && record.VouchesSource(*pEntry, status) &&
            NameKey(pEntry->strSource) == strSourceKey) {
            made.emplace(row.nProduct, pEntry);
        }
    }
    if (made.empty()) {
        return false;
    }
    const COutputRecord::tagENTRY& first = *made.begin()->second;
    for (const auto& [nProduct, pEntry] : made) {
        if (pEntry->source != first.source || pEntry->nSourceProduct != first.nSourceProduct) {
            return false;
        }
    }
    source.Recall(status.m_identity, first.source, first.nSourceProduct, std::vector<int>());
    preset.pSource = &source;
    const std::vector<int> targets = CBatchPlan::Targets(preset);
    preset.pSource = nullptr;
    const bool bAllMade = std::all_of(targets.begin(), targets.end(),
                                      [&made](int nProduct) { return made.count(nProduct) != 0; });
    if (!bAllMade) {
        return false; // a refusal, or a product not asked before: only its bytes tell
    }
    source.Recall(status.m_identity, first.source, first.nSourceProduct, targets);
    std::vector<CBatchPlan::tagPLACE> places;
    for (const int nProduct : targets) {
        places.push_back(Locate(piece, i, *CProductTable::FindByProduct(nProduct)));
        if (!places.back().bVouched || places.back().pRecorded != made[nProduct]) {
            return false; // an output changed, gone or spelled otherwise
        }
    }
    piece.places[i] = std::move(places);
    return true;
}

const COutputRecord::tagSTAMP* CBatchConversion::SourceStampOf(const tagPIECE& piece, std::size_t i,
                                                               COutputRecord::tagSTAMP& stamp) {
    const CPathStatus& status = piece.sourceStatuses[i];
    if (!status.Names(piece.sources[i]->GetIdentity())) {
        return nullptr; // another file was read than the one asked about
    }
    stamp = COutputRecord::tagSTAMP::Of(status);
    return &stamp;
}

const std::string& CBatchConversion::OutputFolderOf(const tagJOB& job) {
    return m_spelling.CanonicalFolder(PathOf(*job.pOutputFolder));
}

void CBatchConversion::RunPiece(CBatchPlan& plan, std::size_t nFirst, std::size_t nEnd,
                                CProgressBar& progress) {
    const std::vector<tagJOB>& jobs = m_inputs.GetJobs();
    tagPIECE piece;
    const std::size_t nCount = nEnd - nFirst;
    piece.nFirst = nFirst;
    piece.presets.reserve(nCount);
    piece.outputStems.reserve(nCount);
    for (std::size_t i = nFirst; i < nEnd; ++i) {
        piece.presets.push_back(PresetOf(jobs[i]));
        piece.outputStems.push_back(
            TextOf(PathOf(*jobs[i].pOutputFolder) / PathOf(jobs[i].strPath).stem()));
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
        folders[i] = jobs[nFirst + i].pOutputFolder;
        // Each output folder's canonical path found here, so that the threads below only look
        // it up.
        piece.recordFolders[i] =
            &m_spelling.CanonicalFolder(PathOf(piece.outputStems[i]).parent_path());
    }
    ReadRecords(piece);
    FindNewFolders(piece, folders);
    // Each preset read, and its outputs located, on the threads: the status queries are most
    // of the plan's work.
    piece.sourceStatuses.resize(nCount);
    piece.alone.resize(nCount);
    std::map<std::string, std::size_t> soundSizes;
    for (const CBatchPlan::tagPRESET& preset : piece.presets) {
        ++soundSizes[preset.strSound];
    }
    for (std::size_t i = 0; i < nCount; ++i) {
        piece.alone[i] = soundSizes[piece.presets[i].strSound] == 1;
    }
    m_threads.Run(nCount, [this, &piece](std::size_t i) {
        CBatchPlan::tagPRESET& preset = piece.presets[i];
        ReadRecordOfSource(piece, i, preset);
        // Asked before the file is read: a change after shows in its stamp.
        CFile::GetStatus(preset.strPath.c_str(), piece.sourceStatuses[i]);
        piece.sources[i] = std::make_unique<CPresetSource>(preset.strPath);
        if (Recall(piece, i)) {
            preset.pSource = piece.sources[i].get();
            return;
        }
        auto pSource = std::make_unique<CPresetSource>(preset.strPath);
        try {
            pSource->Load();
            piece.sources[i] = std::move(pSource);
        } catch (const CFailure& error) {
            piece.sources[i].reset();
            piece.failures[i] = error.what();
            return;
        }
        preset.pSource = piece.sources[i].get();
        for (const int nProduct : CBatchPlan::Targets(preset)) {
            piece.places[i].push_back(Locate(piece, i, *CProductTable::FindByProduct(nProduct)));
        }
    });

    SayRecordProblems(progress);

    // Every output decided in the order of the presets: what is written, what is skipped and
    // why. The writers take each preset as soon as its outputs are decided and their folders
    // made, while the plan decides the next; the thread deciding writes too once it is done.
    // The sources stay to the end of the piece, since the plan asks the presets of a sound of
    // each other.
    m_pieces.Deciding(nEnd);
    CWriteQueue queue(folders);
    std::size_t nNextReport = 0;
    auto finish = [&](std::size_t i) {
        if (piece.sources[i]) {
            COutputRecord::tagSTAMP stamp;
            m_writing.Write(*piece.sources[i], piece.outputs[i], *piece.recordFolders[i],
                            piece.sourcesAsRecorded[i], SourceStampOf(piece, i, stamp),
                            piece.recorded[i]);
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        piece.done[i] = 1;
        progress.SetDone(++m_nDone);
        // Reported in the order of the presets, as soon as all before are done.
        while (nNextReport < nCount && piece.done[nNextReport] != 0) {
            const std::size_t n = nNextReport++;
            for (const CBatchReport::tagLINE& line :
                 m_report.Report(piece.presets[n].strPath, piece.failures[n], piece.outputs[n])) {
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
    for (std::size_t t = 1; t < m_threads.Threads(nCount); ++t) {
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
                    if (output.nStatus == CBatchPlan::kWritten && !m_writing.IsDiskFull()) {
                        m_writing.MakeFolder(output, *piece.recordFolders[i]);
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
    m_threads.Run(learners.size(), [this, &learners](std::size_t n) {
        m_records.Add(*learners[n].first, std::move(learners[n].second));
    });
}
