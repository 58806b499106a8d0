// A run ended by a signal while it replaces an output: no temporary file is left, the output
// keeps its old bytes, and the run ends with the signal's own status.

#include "ToolFixtures.h"
#include "ToolRunner.h"

#include "frontend/OutputRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {
// The test builds' seam by which a run stops as soon as it has made a temporary file.
const char* const kStopAtTemporary = "PRESETCONV_STOP_AT_TEMPORARY";
const char* const kTemporaryEnding = ".tmp";

struct InterruptCase {
    const char* lpszName;
    int nIgnoredSignal;    // ignored from the start, as nohup leaves it; 0: none
    std::vector<int> sent; // in this order, while the run is stopped
    int nEndingSignal;     // the one whose status the run ends with
};

void PrintTo(const InterruptCase& testCase, std::ostream* os) {
    *os << testCase.lpszName;
}

bool IsTemporary(const std::string& strName) {
    return std::filesystem::path(strName).extension() == kTemporaryEnding;
}

class Interrupt : public ::testing::TestWithParam<InterruptCase> {};

// Both ways of replacing an existing output: the plain form onto a file there, and convert
// --force onto an output it made before, beside its record.
TEST_P(Interrupt, LeavesNoTemporaryFileAndTheOldOutput) {
#ifndef PRESETCONV_STOP_SEAM
    GTEST_SKIP() << "the tool is built without the seam that stops a run "
                    "(PRESETCONV_STOP_SEAM=OFF, as in a build that ships)";
#endif
    const InterruptCase& testCase = GetParam();
    for (const bool bPlainForm : {true, false}) {
        SCOPED_TRACE(bPlainForm ? "the plain form" : "convert --force");
        CTempDir folder;
        const std::string strSource = folder.Path("song.vxa");
        const std::string strOutput = folder.Path("song.vxb");
        WritePreset(strSource, Preset56());
        const std::vector<std::string> command =
            bPlainForm ? std::vector<std::string>{strSource, strOutput}
                       : std::vector<std::string>{"convert", "--force", "--to", "vxb", strSource};
        std::set<std::string> files = {"song.vxa", "song.vxb"};
        if (bPlainForm) {
            WriteFileBytes(strOutput, EncodePreset(Preset57()));
        } else {
            ASSERT_EQ(0, RunTool({"convert", "--to", "vxb", strSource}).m_nStatus);
            files.insert(COutputRecord::kFileName);
        }
        const Bytes oldBytes = ReadFileBytes(strOutput);

        const pid_t pid = StartTool(command, kStopAtTemporary, testCase.nIgnoredSignal);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitUntilStopped(pid)) << "the run ended before it made a temporary file";
        const std::set<std::string> during = FolderEntries(folder.Path());
        const bool bCaught = during.size() == files.size() + 1 &&
                             std::any_of(during.begin(), during.end(), IsTemporary);
        for (const int nSignal : testCase.sent) {
            ::kill(pid, nSignal);
        }
        ::kill(pid, SIGCONT);
        const int nStatus = WaitForStatus(pid);

        EXPECT_TRUE(bCaught) << "no temporary file while the run was stopped";
        EXPECT_EQ(kSignalStatusBase + testCase.nEndingSignal, nStatus);
        EXPECT_EQ(files, FolderEntries(folder.Path()));
        EXPECT_TRUE(SameBytes(oldBytes, ReadFileBytes(strOutput)));
    }
}

const InterruptCase kInterruptCases[] = {
    {"CtrlC", 0, {SIGINT}, SIGINT},
    {"Kill", 0, {SIGTERM}, SIGTERM},
    {"TerminalClosed", 0, {SIGHUP}, SIGHUP},
    // A hang-up the run was started to ignore stays ignored: the kill after it ends the run.
    {"HangUpIgnoredByNohup", SIGHUP, {SIGHUP, SIGTERM}, SIGTERM},
};

INSTANTIATE_TEST_SUITE_P(Signals, Interrupt, ::testing::ValuesIn(kInterruptCases),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) {
                             return info.param.lpszName;
                         });
} // namespace
