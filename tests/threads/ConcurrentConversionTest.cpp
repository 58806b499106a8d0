// ConvertPreset from eight threads at once, each on files of its own: every call must give
// what the same call gives alone, its result, the bytes it writes and the report it shows.

#include "support/DriverFixture.h"
#include "support/StandardErrorCapture.h"

#include "NativePresetConversionServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace {
constexpr int kThreads = 8;
constexpr int kCallsPerThread = 28;
const char* const kExtensions[] = {".vxa", ".vxb", ".vxc", ".vxd"};
const std::map<BYTE, const char*> kProductExtensions = {
    {0x56, ".vxa"}, {0x57, ".vxb"}, {0x5A, ".vxc"}, {0x58, ".vxd"}};
const char* const kExamples[] = {"studio-hall.vxa", "stage-lead.vxb", "ambient-pad.vxc",
                                 "clean-chorus.vxd"};

struct Call {
    std::string strSource;
    std::vector<std::string> destinations;
    int nReport = 0;
};

// Every destination ending, and one the library skips, beside the source.
std::vector<std::string> Destinations(const std::string& strStem) {
    std::vector<std::string> destinations;
    for (const char* lpszExtension : kExtensions) {
        destinations.push_back(strStem + "-out" + lpszExtension);
    }
    destinations.push_back(strStem + "-out.txt");
    return destinations;
}

// Call n of one thread, in its own folder: converted examples, generated presets (some of which
// convert, some not), damaged, short and missing sources, and a destination folder that is
// missing; with and without a report.
Call MakeCall(const CTempDir& dir, int nThread, int n) {
    const std::string strStem = dir.Path(("call" + std::to_string(n)).c_str());
    Call call;
    call.nReport = n % 2;
    switch (n % 7) {
    case 0: {
        const char* lpszExample = kExamples[(n / 7) % 4];
        call.strSource = strStem + std::string(lpszExample).substr(std::strlen(lpszExample) - 4);
        WriteFileBytes(call.strSource, ReadFileBytes(ExamplePath(lpszExample)));
        call.destinations = Destinations(strStem);
        break;
    }
    case 1:
    case 2: {
        const CPresetSpec spec = RandomPreset(static_cast<std::uint32_t>(nThread * 1000 + n));
        call.strSource = strStem + kProductExtensions.at(spec.m_nProductId);
        WriteFileBytes(call.strSource, EncodePreset(spec));
        call.destinations = Destinations(strStem);
        break;
    }
    case 3: {
        std::vector<CMessageSpec> messages =
            PresetMessages(RandomPreset(static_cast<std::uint32_t>(n)));
        messages[kStoredMsg].m_bBadChecksum = true;
        call.strSource = strStem + ".vxa";
        WriteFileBytes(call.strSource, EncodeFile(messages));
        call.destinations = Destinations(strStem);
        break;
    }
    case 4:
        call.strSource = strStem + "-missing.vxb";
        call.destinations = Destinations(strStem);
        break;
    case 5: {
        // A module list too short for its repeated bytes: the read goes past its end.
        std::vector<CMessageSpec> messages =
            PresetMessages(RandomPreset(static_cast<std::uint32_t>(n)));
        messages[kModuleListMsg].m_payload = {0x00, 0x00};
        call.strSource = strStem + ".vxd";
        WriteFileBytes(call.strSource, EncodeFile(messages));
        call.destinations = Destinations(strStem);
        break;
    }
    default: {
        call.strSource = strStem + ".vxb";
        WriteFileBytes(call.strSource, ReadFileBytes(ExamplePath("stage-lead.vxb")));
        call.destinations = {strStem + "-missing/out.vxa"};
        break;
    }
    }
    return call;
}

// What one call gave: its result and the files it wrote, by path.
struct Outcome {
    int nResult = 0;
    std::map<std::string, Bytes> written;
};

bool operator==(const Outcome& a, const Outcome& b) {
    return a.nResult == b.nResult && a.written == b.written;
}

// Collects what the call wrote, and removes it for the next run.
Outcome Collect(const Call& call, int nResult) {
    Outcome outcome;
    outcome.nResult = nResult;
    for (const std::string& strDestination : call.destinations) {
        if (PathExists(strDestination)) {
            outcome.written[strDestination] = ReadFileBytes(strDestination);
            std::remove(strDestination.c_str());
        }
    }
    return outcome;
}

// How often each line appears in a text: every report must arrive whole, on a line of its own,
// though threads' reports come in any order.
std::map<std::string, int> LineCounts(const std::string& strText) {
    std::map<std::string, int> counts;
    std::istringstream stream(strText);
    for (std::string strLine; std::getline(stream, strLine);) {
        ++counts[strLine];
    }
    return counts;
}

// Holds every thread until all are there, so that their calls overlap.
class CStartLine {
public:
    void Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (++m_nWaiting == kThreads) {
            m_ready.notify_all();
        }
        m_ready.wait(lock, [this] { return m_nWaiting == kThreads; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    int m_nWaiting = 0;
};

TEST(ConcurrentConversionTest, EachCallGivesWhatItGivesAlone) {
    std::vector<std::unique_ptr<CTempDir>> dirs;
    std::vector<std::vector<Call>> calls(kThreads);
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        dirs.push_back(std::make_unique<CTempDir>());
        for (int n = 0; n < kCallsPerThread; ++n) {
            calls[nThread].push_back(MakeCall(*dirs.back(), nThread, n));
        }
    }
    const CTempDir logs;

    // One call at a time first: what each gives alone.
    std::vector<std::vector<Outcome>> alone(kThreads);
    CStandardErrorCapture aloneCapture(logs.Path("alone.txt"));
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        for (const Call& call : calls[nThread]) {
            alone[nThread].push_back(
                Collect(call, Convert(call.strSource, call.destinations, call.nReport)));
        }
    }
    const std::string strAloneReports = aloneCapture.Text();

    // The mixture holds successes, failures of each kind and reports.
    std::map<int, int> results;
    for (const auto& outcomes : alone) {
        for (const Outcome& outcome : outcomes) {
            ++results[outcome.nResult];
        }
    }
    for (int nError : {PRESETCONV_FILE_ERROR, PRESETCONV_PRESET_ERROR, PRESETCONV_OTHER_ERROR}) {
        EXPECT_GT(results[nError], 0) << "no call gave " << nError;
    }
    EXPECT_GT(std::count_if(results.begin(), results.end(),
                            [](const auto& entry) {
                                return entry.first > 0 && entry.first < PRESETCONV_FILE_ERROR;
                            }),
              0)
        << "no call converted";
    EXPECT_FALSE(strAloneReports.empty());

    // Then every thread's calls at once.
    std::vector<std::vector<Outcome>> together(kThreads);
    CStandardErrorCapture togetherCapture(logs.Path("together.txt"));
    CStartLine start;
    std::vector<std::thread> threads;
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        threads.emplace_back([&, nThread] {
            std::vector<int> resultsOfThread;
            start.Wait();
            for (const Call& call : calls[nThread]) {
                resultsOfThread.push_back(Convert(call.strSource, call.destinations, call.nReport));
            }
            for (int n = 0; n < kCallsPerThread; ++n) {
                together[nThread].push_back(Collect(calls[nThread][n], resultsOfThread[n]));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::string strTogetherReports = togetherCapture.Text();
    EXPECT_EQ(strTogetherReports.size(), strAloneReports.size());
    EXPECT_EQ(LineCounts(strTogetherReports), LineCounts(strAloneReports));
    for (int nThread = 0; nThread < kThreads; ++nThread) {
        for (int n = 0; n < kCallsPerThread; ++n) {
            EXPECT_TRUE(together[nThread][n] == alone[nThread][n])
                << "thread " << nThread << ", call " << n << " (" << calls[nThread][n].strSource
                << "): result " << together[nThread][n].nResult << " together, "
                << alone[nThread][n].nResult << " alone";
        }
    }
}
} // namespace
