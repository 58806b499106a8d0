#include "BatchConversion.h"

#include "ConversionExplanation.h"
#include "ExitStatus.h"
#include "ProductTable.h"
#include "ProgressBar.h"
#include "Terminal.h"
#include "ToolError.h"

#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/MemoryException.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {
const char* const kDetailIndent = "    ";

// Converts a copy as the writer would, for a run that writes nothing, and tells what the
// conversion does when asked to.
std::vector<std::string> ConvertCopy(const CPresetSource& source, int nProduct) {
    const std::string strProblem =
        "converting " + source.GetPath() + " to " + CProductTable::Describe(nProduct) + " failed";
    try {
        const CConversionExplanation explanation(source.GetPreset(), nProduct);
        return explanation.GetLines();
    } catch (CException* e) {
        throw CToolError::FromException(source.GetPath(), strProblem, e);
    } catch (const std::bad_alloc&) {
        throw CToolError::FromException(source.GetPath(), strProblem,
                                        &CMemoryException::Instance());
    }
}
} // namespace

CBatchConversion::CBatchConversion(tagBATCH_OPTIONS options) : m_options(std::move(options)) {}

int CBatchConversion::Run() {
    if (!PrepareOutputFolder()) {
        return kExitFailure;
    }
    CollectInputs();
    for (const std::string& strFailure : m_inputFailures) {
        std::fprintf(stderr, "presetconv: %s\n", strFailure.c_str());
    }
    m_nFailed += static_cast<int>(m_inputFailures.size());

    RunParallel(
        [](tagJOB& job) {
            job.pSource = std::make_unique<CPresetSource>(job.strPath);
            try {
                job.pSource->Load();
            } catch (const CToolError& error) {
                job.strFailure = error.what();
                job.pSource.reset();
            }
        },
        [](tagJOB&) {});
    for (tagJOB& job : m_jobs) {
        PlanOutputs(job);
    }

    const bool bShowProgress = !m_options.bQuiet && IsTerminal(stderr);
    CProgressBar progress(stderr, bShowProgress, static_cast<int>(m_jobs.size()));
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
    fs::create_directories(m_options.strOutputDir, error);
    if (error || !fs::is_directory(m_options.strOutputDir)) {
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

void CBatchConversion::CollectInputs() {
    for (const std::string& strInput : m_options.inputs) {
        std::error_code error;
        const fs::file_status status = fs::status(strInput, error);
        if (fs::is_directory(status)) {
            CollectFolder(strInput);
        } else if (fs::exists(status)) {
            AddInput(strInput, true);
        } else {
            m_inputFailures.push_back(
                CToolError(strInput, "no such file or folder", error ? error.message() : "")
                    .what());
        }
    }
}

// Every file with one of the four extensions, in the folder and the folders inside it, in name
// order; the output folder, when it lies inside, is not searched.
void CBatchConversion::CollectFolder(const fs::path& folder) {
    std::vector<std::pair<fs::path, bool>> files; // and whether it is a link
    std::error_code error;
    const fs::path outputFolder = m_options.strOutputDir;
    fs::recursive_directory_iterator it(folder, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored)) {
            if (!outputFolder.empty() && fs::equivalent(it->path(), outputFolder, ignored)) {
                it.disable_recursion_pending();
            }
            continue;
        }
        if (it->is_regular_file(ignored) &&
            CProductTable::FindByEnding(it->path().filename().string()) != nullptr) {
            files.emplace_back(it->path(), it->is_symlink(ignored) || ignored);
        }
    }
    if (error) {
        m_inputFailures.push_back(
            CToolError(folder.string(), "the folder cannot be searched", error.message()).what());
    }
    std::sort(files.begin(), files.end());
    for (const auto& [file, bLink] : files) {
        AddInput(file, bLink);
    }
}

void CBatchConversion::AddInput(const fs::path& file, bool bMaybeLink) {
    const std::string strCanonical =
        bMaybeLink ? Canonical(file)
                   : (fs::path(CanonicalFolder(file.parent_path())) / file.filename()).string();
    if (!m_inputPaths.insert(strCanonical).second) {
        return; // named twice: converted once
    }
    tagJOB job;
    job.strPath = file.string();
    m_jobs.push_back(std::move(job));
}

// Decides every output of one preset, in order: what is written, what is skipped and why.
void CBatchConversion::PlanOutputs(tagJOB& job) {
    if (job.pSource == nullptr) {
        return;
    }
    const CPresetSource& source = *job.pSource;
    std::vector<int> targets = m_options.targets;
    if (m_options.bAllTargets) {
        targets.clear();
        for (const tagPRODUCT_ROW& row : CProductTable::InProductOrder()) {
            if (row.nProduct != source.GetPreset().m_nProductId) {
                targets.push_back(row.nProduct);
            }
        }
    }
    const fs::path sourcePath = job.strPath;
    const fs::path folder = m_options.strOutputDir.empty() ? sourcePath.parent_path()
                                                           : fs::path(m_options.strOutputDir);
    for (int nProduct : targets) {
        tagOUTPUT output;
        output.nProduct = nProduct;
        const std::string strName =
            sourcePath.stem().string() + CProductTable::FindByProduct(nProduct)->lpszExtension;
        output.strPath = (folder / strName).string();
        output.nStatus = kSkipped;
        // One status query tells whether the output is the source or in the way, and serves
        // the writer; only a link makes its canonical path other than its folder's and name.
        CFile::GetStatus(output.strPath.c_str(), output.status);
        const CPathStatus& status = output.status;
        const std::string strCanonical =
            status.m_bLink ? Canonical(output.strPath)
                           : (fs::path(CanonicalFolder(folder)) / strName).string();
        // A path the system cannot tell about counts as in the way.
        const bool bInTheWay = status.m_bExists || status.m_bLink || status.m_lOsError != 0;
        try {
            if (source.IsSourceFile(status)) {
                output.strText = "it is the source preset itself";
            } else if (const CConversionVerdict verdict = source.AskVerdict(nProduct);
                       !verdict.Converts()) {
                output.strText = verdict.Describe(source.GetPreset());
            } else if (m_inputPaths.count(strCanonical) != 0) {
                output.strText = "it is one of the presets this run converts";
            } else if (m_claimed.count(strCanonical) != 0) {
                output.nStatus = kFailed;
                output.strText = CToolError(output.strPath,
                                            "converted from " + m_claimed[strCanonical] +
                                                " in this run already, so not from " + job.strPath,
                                            "")
                                     .what();
            } else if (bInTheWay && !m_options.bForce) {
                output.strText = "it exists (--force replaces it)";
            } else {
                output.nStatus = kWritten;
                m_claimed[strCanonical] = job.strPath;
            }
        } catch (const CToolError& failure) {
            output.nStatus = kFailed;
            output.strText = failure.what();
        }
        job.outputs.push_back(std::move(output));
    }
}

void CBatchConversion::WriteOutputs(tagJOB& job) const {
    for (tagOUTPUT& output : job.outputs) {
        if (output.nStatus != kWritten) {
            continue;
        }
        try {
            if (!m_options.bDryRun) {
                job.pSource->WriteConvertedCopy(output.nProduct, output.status);
            }
            if (m_options.bDryRun || m_options.bExplain) {
                output.explanation = ConvertCopy(*job.pSource, output.nProduct);
            }
        } catch (const CToolError& failure) {
            output.nStatus = kFailed;
            output.strText = failure.what();
        }
    }
}

std::vector<CBatchConversion::tagLINE> CBatchConversion::Report(const tagJOB& job) {
    std::vector<tagLINE> lines;
    if (!job.strFailure.empty()) {
        ++m_nFailed;
        lines.push_back({stderr, "presetconv: " + job.strFailure + "\n"});
        return lines;
    }
    for (const tagOUTPUT& output : job.outputs) {
        const std::string strWhere = job.strPath + " -> " + output.strPath + ": ";
        switch (output.nStatus) {
        case kWritten:
            ++m_nWritten;
            if (m_options.bQuiet) {
                break;
            }
            lines.push_back(
                {stdout, strWhere + (m_options.bDryRun ? "would be written" : "written") +
                             ", for " + CProductTable::Describe(output.nProduct) + "\n"});
            if (m_options.bExplain) {
                for (const std::string& strLine : output.explanation) {
                    lines.push_back({stdout, kDetailIndent + strLine + "\n"});
                }
            }
            break;
        case kSkipped:
            ++m_nSkipped;
            if (!m_options.bQuiet) {
                lines.push_back({stdout, strWhere + "skipped: " + output.strText + "\n"});
            }
            break;
        case kFailed:
            ++m_nFailed;
            lines.push_back({stderr, "presetconv: " + output.strText + "\n"});
            break;
        }
    }
    return lines;
}

int CBatchConversion::Summarise() const {
    const std::string strCounts =
        std::to_string(m_nWritten) + (m_options.bDryRun ? " would be written, " : " written, ") +
        std::to_string(m_nSkipped) + " skipped, " + std::to_string(m_nFailed) + " failed";
    if (m_jobs.empty()) {
        std::printf("nothing was converted: no preset files were found (%s)\n", strCounts.c_str());
    } else if (m_nWritten == 0) {
        std::printf("nothing was converted: %s\n", strCounts.c_str());
    } else {
        std::printf("%s: %s\n", m_options.bDryRun ? "dry run" : "converted", strCounts.c_str());
    }
    return m_nFailed > 0 ? kExitFailure : kExitSuccess;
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
    const std::string strFolder = folder.empty() ? std::string(".") : folder.string();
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
    return canonical.string();
}
