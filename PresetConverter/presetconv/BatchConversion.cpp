#include "BatchConversion.h"

#include "ExitStatus.h"
#include "PresetSearch.h"
#include "ProgressBar.h"

#include "frontend/ProductTable.h"
#include "frontend/ToolError.h"

#include "conversion/ModuleCodes.h"
#include "platform/ToolHost.h"

#include "platform/File.h"
#include "platform/FolderListing.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <system_error>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {
const char* const kDetailIndent = "    ";

// ASCII letters lower-cased, as the system's extension table compares endings.
std::string LowerCase(const std::string& strText) {
    CString text(strText.c_str());
    return text.MakeLower().GetString();
}

} // namespace

CBatchConversion::CBatchConversion(tagBATCH_OPTIONS options) : m_options(std::move(options)) {}

int CBatchConversion::Run() {
    if (!PrepareOutputFolder()) {
        return kExitFailure;
    }
    // Shown from the start of the search, which in a large library takes a while itself.
    CProgressBar progress(stderr, !m_options.bQuiet && CProgressBar::CanShow(stderr));
    CollectInputs(progress);
    for (const std::string& strFailure : m_inputFailures) {
        progress.Print(stderr, "presetconv: " + strFailure);
    }
    m_nReadFailures += static_cast<int>(m_inputFailures.size());
    progress.SetTotal(static_cast<int>(m_jobs.size()));

    RunParallel(
        [](tagJOB& job) {
            job.pSource = std::make_unique<CPresetSource>(job.preset.strPath);
            try {
                job.pSource->Load();
            } catch (const CToolError& error) {
                job.strFailure = error.what();
                job.pSource.reset();
            }
            job.preset.pSource = job.pSource.get();
        },
        [](tagJOB&) {});
    PlanOutputs();

    std::size_t nNextReport = 0;
    int nDone = 0;
    RunParallel(
        [this](tagJOB& job) {
            WriteOutputs(job);
            job.pSource.reset(); // its outputs are written: the preset is not needed again
        },
        [&](tagJOB& job) {
            job.bDone = true;
            progress.SetDone(++nDone);
            // Reported in the order of the presets, as soon as all before are done.
            while (nNextReport < m_jobs.size() && m_jobs[nNextReport].bDone) {
                for (const tagLINE& line : Report(m_jobs[nNextReport++])) {
                    progress.Print(line.pStream, line.strText);
                }
            }
        });
    progress.Finish();
    return Summarise();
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
        std::fprintf(
            stderr, "presetconv: %s\n",
            CToolError(m_options.strOutputDir, "the output folder cannot be made", strDetail)
                .what());
        return false;
    }
    return true;
}

void CBatchConversion::CollectInputs(CProgressBar& progress) {
    for (const std::string& strInput : m_options.inputs) {
        std::error_code error;
        const fs::file_status status = fs::status(PathOf(strInput), error);
        if (fs::is_directory(status)) {
            CollectFolder(PathOf(strInput), progress);
        } else if (fs::exists(status)) {
            if (IsSourceProduct(PathOf(strInput))) {
                AddInput(PathOf(strInput), true, fs::path());
            } else {
                progress.Print(stdout, strInput + ": skipped: --from names other products");
            }
        } else {
            m_inputFailures.push_back(
                CToolError(strInput, "no such file or folder", error ? error.message() : "")
                    .what());
        }
        progress.SetFound(static_cast<int>(m_jobs.size()));
    }
}

// The presets in the folder and the folders inside it; the output folder, when it lies inside,
// is not searched.
void CBatchConversion::CollectFolder(const fs::path& folder, CProgressBar& progress) {
    const CPresetSearch::tagRESULT found =
        CPresetSearch::Find(folder, PathOf(m_options.strOutputDir),
                            [this](const fs::path& file) { return IsSourceProduct(file); });
    m_inputFailures.insert(m_inputFailures.end(), found.failures.begin(), found.failures.end());
    if (!m_options.bQuiet) {
        for (const std::string& strSkip : found.skips) {
            progress.Print(stdout, strSkip);
        }
    }
    for (const CPresetSearch::tagFOUND& file : found.files) {
        AddInput(file.file, file.bMaybeLink, file.file.parent_path().lexically_relative(folder));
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

void CBatchConversion::AddInput(const fs::path& file, bool bMaybeLink,
                                const fs::path& relativeFolder) {
    const std::string strFolder = CanonicalFolder(file.parent_path());
    const std::string strCanonical =
        NameKey(bMaybeLink ? Canonical(file) : TextOf(PathOf(strFolder) / file.filename()));
    if (!m_inputPaths.insert(strCanonical).second) {
        return; // named twice: converted once
    }
    tagJOB job;
    job.preset.strPath = TextOf(file);
    job.preset.strKey = strCanonical;
    job.preset.targets = m_options.targets;
    job.preset.bAllTargets = m_options.bAllTargets;
    const fs::path outputFolder =
        m_options.strOutputDir.empty()
            ? file.parent_path()
            : (PathOf(m_options.strOutputDir) / relativeFolder).lexically_normal();
    job.strOutputStem = TextOf(outputFolder / file.stem());
    job.preset.strSound = NameKey(TextOf(PathOf(strFolder) / file.stem()));
    m_jobs.push_back(std::move(job));
}

CBatchPlan::tagPLACE CBatchConversion::Locate(tagJOB& job, const tagPRODUCT_ROW& row) {
    CBatchPlan::tagPLACE place;
    place.strPath = job.strOutputStem + row.lpszExtension;
    // One status query tells whether the output is the source or in the way, and serves the
    // writer; only a link makes its canonical path other than its folder's and name.
    CFile::GetStatus(place.strPath.c_str(), place.status);
    // Where no file has the name, one whose name differs only in case is taken for the output:
    // two such names are one file where names ignore case, and Pad.VXC is the 0x5A file of Pad.
    const bool bRespelled = !place.status.m_bExists && !place.status.m_bLink &&
                            place.status.m_lOsError == 0 && Respell(place.strPath);
    if (bRespelled) {
        CFile::GetStatus(place.strPath.c_str(), place.status);
    }
    if (place.status.m_bLink || bRespelled) {
        place.strKey = NameKey(Canonical(place.strPath));
        return place;
    }
    if (job.strCanonicalStem.empty()) {
        const fs::path stem = PathOf(job.strOutputStem);
        job.strCanonicalStem =
            TextOf(PathOf(CanonicalFolder(stem.parent_path())) / stem.filename());
    }
    place.strKey = NameKey(job.strCanonicalStem + row.lpszExtension);
    return place;
}

bool CBatchConversion::Respell(std::string& strPath) {
    const std::size_t nSeparator = strPath.rfind(static_cast<char>(fs::path::preferred_separator));
    const std::string strFolder = nSeparator == std::string::npos ? std::string(".")
                                  : nSeparator == 0               ? strPath.substr(0, 1)
                                                                  : strPath.substr(0, nSeparator);
    const std::string strName =
        nSeparator == std::string::npos ? strPath : strPath.substr(nSeparator + 1);
    auto found = m_folderNames.find(strFolder);
    if (found == m_folderNames.end()) {
        std::vector<CFolderListing::tagENTRY> entries;
        std::string strReason; // a folder that cannot be listed holds no name to take
        CFolderListing::Read(PathOf(strFolder), entries, strReason);
        std::map<std::string, std::vector<std::string>> names;
        for (const CFolderListing::tagENTRY& entry : entries) {
            const std::string strEntry = TextOf(entry.path.filename());
            names[LowerCase(strEntry)].push_back(strEntry);
        }
        for (auto& [strLower, spellings] : names) {
            std::sort(spellings.begin(), spellings.end());
        }
        found = m_folderNames.emplace(strFolder, std::move(names)).first;
    }
    if (found->second.empty()) {
        return false; // a folder still to be made, as under a new output folder
    }
    const auto spellings = found->second.find(LowerCase(strName));
    if (spellings == found->second.end()) {
        return false;
    }
    strPath.replace(strPath.size() - strName.size(), strName.size(), spellings->second.front());
    return true;
}

// Decides every output, in the order of the presets: what is written, what is skipped and why;
// makes the folders of those written.
void CBatchConversion::PlanOutputs() {
    std::vector<const CBatchPlan::tagPRESET*> presets;
    presets.reserve(m_jobs.size());
    for (const tagJOB& job : m_jobs) {
        presets.push_back(&job.preset);
    }
    std::vector<std::vector<tagOUTPUT>> outputs = CBatchPlan::Decide(
        presets, m_options.bForce,
        [this](std::size_t i, const tagPRODUCT_ROW& row) { return Locate(m_jobs[i], row); });
    for (std::size_t i = 0; i < m_jobs.size(); ++i) {
        m_jobs[i].outputs = std::move(outputs[i]);
        for (tagOUTPUT& output : m_jobs[i].outputs) {
            if (output.nStatus == CBatchPlan::kWritten) {
                MakeFolder(output);
            }
        }
    }
}

// The output's folder, below the output folder, when the run writes.
void CBatchConversion::MakeFolder(tagOUTPUT& output) {
    const fs::path folder = PathOf(output.strPath).parent_path();
    if (m_options.bDryRun || m_options.strOutputDir.empty() || folder.empty() ||
        m_madeFolders.count(TextOf(folder)) != 0) {
        return;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error) {
        m_madeFolders.insert(TextOf(folder));
    } else {
        output.Fail(
            CToolError(TextOf(folder), "the output folder cannot be made", error.message()));
    }
}

void CBatchConversion::WriteOutputs(tagJOB& job) {
    for (tagOUTPUT& output : job.outputs) {
        if (output.nStatus != CBatchPlan::kWritten) {
            continue;
        }
        if (m_bDiskFull) {
            output.bNotTried = true; // a full disk takes no more, and each try would say so
            continue;
        }
        CBatchPlan::Write(*job.pSource, output, !m_options.bDryRun,
                          m_options.bDryRun || m_options.bExplain);
        if (output.bDiskFull) {
            m_bDiskFull = true;
        }
    }
}

std::vector<CBatchConversion::tagLINE> CBatchConversion::Report(const tagJOB& job) {
    std::vector<tagLINE> lines;
    if (!job.strFailure.empty()) {
        ++m_nReadFailures;
        lines.push_back({stderr, "presetconv: " + job.strFailure});
        return lines;
    }
    ++m_nPresets;
    for (const tagOUTPUT& output : job.outputs) {
        const std::string& strPath = output.strPath;
        const std::string strWhere =
            output.bOfTheSound ? strPath + ": " : job.preset.strPath + " -> " + strPath + ": ";
        switch (output.nStatus) {
        case CBatchPlan::kWritten: {
            if (output.bNotTried) {
                ++m_nNotTried;
                break;
            }
            ++m_nWritten;
            m_nReplaced += output.bReplaces ? 1 : 0;
            if (m_options.bQuiet) {
                break;
            }
            const char* lpszDone =
                m_options.bDryRun ? (output.bReplaces ? "would be replaced" : "would be written")
                                  : (output.bReplaces ? "replaced" : "written");
            lines.push_back({stdout, strWhere + lpszDone + ", for " +
                                         CProductTable::Describe(output.nProduct)});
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
                lines.push_back({stdout, strWhere + "skipped: " + output.strText});
            }
            break;
        case CBatchPlan::kFailed:
            ++m_nFailed;
            if (output.bDiskFull && m_bDiskFullSaid) {
                break; // the full disk is said once, of the first output it failed
            }
            m_bDiskFullSaid = m_bDiskFullSaid || output.bDiskFull;
            lines.push_back(
                {stderr, "presetconv: " + output.strFailedFile + ": " + output.strText});
            break;
        }
    }
    return lines;
}

int CBatchConversion::Summarise() const {
    const int nOutputs = m_nWritten + m_nSkipped + m_nFailed + m_nNotTried;
    const std::string strReadFailures =
        m_nReadFailures == 0 ? std::string()
                             : "; " + CountText(m_nReadFailures, "input") + " could not be read";
    if (m_jobs.empty() && m_inputFailures.empty()) {
        std::printf("nothing was converted: no preset files were found\n");
    } else if (m_nUpToDate > 0 && m_nUpToDate + m_nSettled == nOutputs && m_nReadFailures == 0) {
        // A second run of the same command: nothing left to do.
        const std::string strSettled =
            m_nSettled == 0 ? std::string()
                            : "; " + std::to_string(m_nSettled) + " cannot be made, as said above";
        std::printf("up to date: every output %sexists (%s of %s%s)\n",
                    m_nSettled == 0 ? "" : "that can be made ",
                    CountText(nOutputs, "output").c_str(), CountText(m_nPresets, "preset").c_str(),
                    strSettled.c_str());
    } else {
        std::string strWritten =
            std::to_string(m_nWritten) + (m_options.bDryRun ? " would be written" : " written");
        if (m_nReplaced > 0) {
            strWritten += " (" + std::to_string(m_nReplaced) + " of them replaced)";
        }
        const std::string strCounts = CountText(nOutputs, "output") + " of " +
                                      CountText(m_nPresets, "preset") + ": " + strWritten + ", " +
                                      std::to_string(m_nSkipped) + " skipped, " +
                                      std::to_string(m_nFailed) + " failed" + strReadFailures;
        if (m_bDiskFullSaid) {
            std::printf("stopped: the disk is full; %s not tried (%s)\n",
                        CountText(m_nNotTried, "output").c_str(), strCounts.c_str());
        } else {
            const char* lpszLead = m_options.bDryRun ? "dry run: "
                                   : m_nWritten == 0 ? "nothing was written: "
                                                     : "";
            std::printf("%s%s\n", lpszLead, strCounts.c_str());
        }
    }
    return m_nFailed > 0 || m_nReadFailures > 0 ? kExitFailure : kExitSuccess;
}

// Each job once, on up to nJobs threads; done is called for each finished job, one at a time.
void CBatchConversion::RunParallel(const std::function<void(tagJOB&)>& work,
                                   const std::function<void(tagJOB&)>& done) {
    std::atomic<std::size_t> nNext(0);
    auto worker = [&] {
        for (std::size_t i = nNext++; i < m_jobs.size(); i = nNext++) {
            work(m_jobs[i]);
            const std::lock_guard<std::mutex> lock(m_mutex);
            done(m_jobs[i]);
        }
    };
    const std::size_t nThreads =
        std::min(static_cast<std::size_t>(std::max(m_options.nJobs, 1)), m_jobs.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < nThreads; ++t) {
        threads.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : threads) {
        thread.join();
    }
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
