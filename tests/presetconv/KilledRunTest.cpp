// A run killed at any step of writing an output, keeping a file it replaces or writing the
// record of its outputs leaves nothing a later run takes wrongly: the next run replaces no
// original nor any file of the user's, each output is the library's own conversion of its
// source or the user's file kept, the record is whole, and the run after writes nothing.

#include "ToolExpect.h"
#include "ToolRunner.h"

#include "frontend/OutputRecord.h"
#include "platform/TestSeams.h"
#include "support/DriverFixture.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The test builds' seam by which a run stops just before its Nth system call of a kind.
const char* const kStopAtCall = "PRESETCONV_STOP_AT_CALL";
const char* const kTemporaryEnding = ".tmp";
const char* const kHandBytesExample = "clean-chorus.vxd";
constexpr int kSuccess = 0;

// The steps of writing a file, each a kind of system call.
const OsCall kSteps[] = {kOsCreateTemporary, kOsWrite, kOsSetMode, kOsSync, kOsClose, kOsRename};

// Each output below out/, and the source below lib/ it must be made from.
const std::map<std::string, std::string> kOutputs = {
    {"X.vxb", "X.vxa"}, {"X.vxc", "X.vxa"}, {"X.vxd", "X.vxa"}, {"Y.vxa", "Y.vxc"},
    {"Y.vxd", "Y.vxc"}, {"Z.vxa", "Z.vxd"}, {"Z.vxb", "Z.vxd"}, {"Z.vxc", "Z.vxd"}};

struct CLibrary {
    CTempDir dir;
    std::map<std::string, Bytes> originals; // below lib/
    Bytes hand;                             // the user's file at out/Y.vxb

    // Converted once; then X.vxa edited, out/Y.vxb made the user's, and Z.vxd new.
    CLibrary() {
        fs::create_directories(dir.Path("lib"));
        WriteFileBytes(dir.Path("lib/X.vxa"), ReadFileBytes(ExamplePath("studio-hall.vxa")));
        WriteFileBytes(dir.Path("lib/Y.vxc"), ReadFileBytes(ExamplePath("ambient-pad.vxc")));
        EXPECT_EQ(kSuccess,
                  RunTool({"convert", "--to", "all", "-o", "out", "lib"}, dir.Path()).m_nStatus);
        WriteFileBytes(dir.Path("lib/X.vxa"), LibraryCopy(ExamplePath("stage-lead.vxb"), ".vxa"));
        WriteFileBytes(dir.Path("lib/Z.vxd"), ReadFileBytes(ExamplePath("clean-chorus.vxd")));
        hand = ReadFileBytes(ExamplePath(kHandBytesExample));
        hand.push_back(0xF7); // a file of the user's own, whatever it holds
        WriteFileBytes(dir.Path("out/Y.vxb"), hand);
        for (const char* lpszName : {"X.vxa", "Y.vxc", "Z.vxd"}) {
            originals[lpszName] = ReadFileBytes(dir.Path("lib") + "/" + lpszName);
        }
    }

    // What must hold after the run that follows the killed one: the originals as they are, the
    // user's file kept here or beside as a backup, every other output the conversion of its
    // source, and a whole record.
    void Expect(const std::string& strStep) const {
        SCOPED_TRACE(strStep);
        for (const auto& [strName, bytes] : originals) {
            EXPECT_TRUE(SameBytes(bytes, ReadFileBytes(dir.Path("lib") + "/" + strName)))
                << strName;
        }
        EXPECT_EQ((std::set<std::string>{"X.vxa", "Y.vxc", "Z.vxd"}),
                  FolderEntries(dir.Path("lib")));
        bool bHandKept = false;
        for (const std::string& strName : FolderEntries(dir.Path("out"))) {
            const std::string strPath = dir.Path("out") + "/" + strName;
            const auto output = kOutputs.find(strName);
            if (output != kOutputs.end()) {
                EXPECT_TRUE(SameBytes(LibraryCopy(dir.Path("lib") + "/" + output->second,
                                                  fs::path(strName).extension().string()),
                                      ReadFileBytes(strPath)))
                    << strName;
            } else if (strName == "Y.vxb" || strName.rfind("Y.vxb~", 0) == 0 ||
                       strName.rfind("Y.vxb.~", 0) == 0) {
                const Bytes bytes = ReadFileBytes(strPath);
                bHandKept = bHandKept || bytes == hand;
                EXPECT_TRUE(bytes == hand ||
                            SameBytes(LibraryCopy(dir.Path("lib/Y.vxc"), ".vxb"), bytes))
                    << strName;
            } else if (strName == COutputRecord::kFileName) {
                const Bytes bytes = ReadFileBytes(strPath);
                COutputRecord record;
                EXPECT_EQ(COutputRecord::kRead,
                          record.Read(std::string(bytes.begin(), bytes.end()), 0));
            } else {
                // Only a kill that no program can take leaves a temporary file.
                EXPECT_EQ(kTemporaryEnding, fs::path(strName).extension().string()) << strName;
            }
        }
        EXPECT_TRUE(bHandKept) << "the user's file is lost";
        for (const auto& [strName, strSource] : kOutputs) {
            EXPECT_TRUE(fs::exists(dir.Path("out") + "/" + strName)) << strName;
        }
    }
};

std::map<std::string, Bytes> Files(const std::string& strFolder) {
    std::map<std::string, Bytes> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(strFolder)) {
        if (entry.is_regular_file()) {
            files[entry.path().string()] = ReadFileBytes(entry.path().string());
        }
    }
    return files;
}

TEST(KilledRun, LeavesNothingALaterRunTakesWrongly) {
#ifndef PRESETCONV_STOP_SEAM
    GTEST_SKIP() << "the tool is built without the seam that stops a run "
                    "(PRESETCONV_STOP_SEAM=OFF, as in a build that ships)";
#endif
    const std::vector<std::string> killed = {"convert",          "--to", "all", "-j", "1",
                                             "--replace-others", "-o",   "out", "lib"};
    const std::vector<std::string> next = {"convert", "--to", "all", "-j", "1", "-o", "out", "lib"};
    int nKilled = 0;
    for (const OsCall nKind : kSteps) {
        for (ULONGLONG nNth = 1;; ++nNth) {
            CLibrary library;
            const std::string strAt = std::to_string(nKind) + ":" + std::to_string(nNth);
            const pid_t pid = StartTool(killed, kStopAtCall, 0, strAt.c_str(), library.dir.Path());
            ASSERT_GT(pid, 0);
            if (!WaitUntilStopped(pid)) {
                break; // the run made fewer calls of the kind
            }
            ::kill(pid, SIGKILL);
            WaitForStatus(pid);
            ++nKilled;
            const CToolResult after = RunTool(next, library.dir.Path());
            EXPECT_EQ(kSuccess, after.m_nStatus) << strAt << after.m_strErr;
            library.Expect("killed before call " + strAt);
            const std::map<std::string, Bytes> settled = Files(library.dir.Path());
            RunTool(next, library.dir.Path());
            EXPECT_TRUE(settled == Files(library.dir.Path())) << strAt << ": a later run wrote";
        }
    }
    EXPECT_GT(nKilled, 20);
}
} // namespace
