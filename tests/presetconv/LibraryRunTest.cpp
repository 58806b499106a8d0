// presetconv convert over a library as people keep one, run again and again: presets of
// products the family does not know, copies that cannot be written, outputs claimed twice.

#include "ToolExpect.h"
#include "ToolFixtures.h"
#include "ToolRunner.h"
#include "support/UnprivilegedCopy.h"
#include "support/UnprivilegedRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
constexpr int kSuccess = 0;
constexpr int kFailure = 1;

// A run of the tool in the test's folder, and the lines it must say in order, failures on
// standard error (those that begin "presetconv: "), the rest on standard output, where the last
// is the summary.
struct Step {
    std::vector<std::string> args;
    int nStatus;
    std::vector<std::string> lines;
};

void RunSteps(const CTempDir& dir, const std::vector<Step>& steps) {
    const std::string strFailure = "presetconv: ";
    for (const Step& step : steps) {
        const CToolResult result = RunTool(step.args, dir.Path());
        const std::string strRun = ::testing::PrintToString(step.args);
        EXPECT_EQ(step.nStatus, result.m_nStatus) << strRun << result.m_strOut << result.m_strErr;
        std::vector<std::string> out;
        std::vector<std::string> err;
        for (const std::string& strLine : step.lines) {
            (strLine.rfind(strFailure, 0) == 0 ? err : out).push_back(strLine);
        }
        EXPECT_TRUE(HasLinesInOrder(result.m_strOut, out)) << strRun;
        EXPECT_TRUE(HasLinesInOrder(result.m_strErr, err)) << strRun;
        ASSERT_FALSE(Lines(result.m_strOut).empty()) << strRun;
        EXPECT_EQ(step.lines.back(), Lines(result.m_strOut).back()) << strRun;
    }
}

// odd.vxa holds a preset of product 0x55, whose product --from cannot name: run 1 makes odd.vxb
// of it, which by the record of the tool's outputs never joins its sound as a second source.
TEST(LibraryRun, LaterRunsTakePresetsOfUnknownProducts) {
    CTempDir dir;
    fs::create_directories(dir.Path("t3"));
    WritePreset(dir.Path("t3/odd.vxa"), PresetOfUnknownProduct());
    RunSteps(dir, {{{"convert", "--to", "vxb", "t3"},
                    kSuccess,
                    {"t3/odd.vxa -> t3/odd.vxb: written, for 0x57 (.vxb)",
                     "1 output of 1 preset: 1 written, 0 skipped, 0 failed"}},
                   {{"convert", "--to", "vxc", "t3"},
                    kSuccess,
                    {"t3/odd.vxa -> t3/odd.vxc: written, for 0x5A (.vxc)",
                     "1 output of 1 preset: 1 written, 0 skipped, 0 failed"}},
                   {{"convert", "-n", "-j", "1", "--to", "all", "t3"},
                    kSuccess,
                    {"t3/odd.vxa -> t3/odd.vxa: skipped: it is the source preset itself",
                     "t3/odd.vxa -> t3/odd.vxb: skipped: it exists (--force replaces it)",
                     "t3/odd.vxa -> t3/odd.vxd: would be written, for 0x58 (.vxd)",
                     "t3/odd.vxa -> t3/odd.vxc: skipped: it exists (--force replaces it)",
                     "dry run: 4 outputs of 1 preset: 1 would be written, 3 skipped, 0 failed"}},
                   {{"convert", "--to", "vxc", "--from", "vxa", "t3"},
                    kSuccess,
                    {"t3/odd.vxa -> t3/odd.vxc: skipped: it exists (--force replaces it)",
                     "up to date: every output exists (1 output of 1 preset)"}}});
}

// Song.vxb converts to 0x5A, but its copy cannot be written: the dry run, info and explain say
// so as the real run does.
TEST(LibraryRun, WhatIsPromisedIsWhatWritingDoes) {
    CTempDir dir;
    fs::create_directories(dir.Path("t5"));
    WritePreset(dir.Path("t5/Song.vxb"), Preset57Full());
    const std::string strFailure = "presetconv: t5/Song.vxc: converting t5/Song.vxb to 0x5A (.vxc) "
                                   "failed: The preset contains an invalid count";
    const std::string strWritten = "t5/Song.vxb -> t5/Song.vxa: written, for 0x56 (.vxa)";
    RunSteps(dir,
             {{{"convert", "-n", "--to", "all", "t5"},
               kFailure,
               {"t5/Song.vxb -> t5/Song.vxa: would be written, for 0x56 (.vxa)", strFailure,
                "dry run: 3 outputs of 1 preset: 2 would be written, 0 skipped, 1 failed"}},
              {{"convert", "--to", "all", "t5"},
               kFailure,
               {strWritten, strFailure, "3 outputs of 1 preset: 2 written, 0 skipped, 1 failed"}}});
    EXPECT_FALSE(fs::exists(dir.Path("t5/Song.vxc")));

    const CToolResult info = RunTool({"info", "t5/Song.vxb"}, dir.Path());
    EXPECT_TRUE(HasLinesInOrder(
        info.m_strOut,
        {"0x58 (.vxd)  yes",
         "0x5A (.vxc)  no: converting it fails: The preset contains an invalid count"}))
        << info.m_strOut;
    const CToolResult explain = RunTool({"explain", "--to", "vxc", "t5/Song.vxb"}, dir.Path());
    EXPECT_EQ(kFailure, explain.m_nStatus) << explain.m_strOut;
    EXPECT_TRUE(HasLine(explain.m_strErr, "presetconv: t5/Song.vxb: converting it to 0x5A (.vxc) "
                                          "failed: The preset contains an invalid count"))
        << explain.m_strErr;
}

// Up to date only when every output the run would make exists from the source it would be made
// from.
TEST(LibraryRun, UpToDateOnlyWhenEachOutputIsItsSources) {
    CTempDir dir;
    fs::create_directories(dir.Path("a"));
    fs::create_directories(dir.Path("b"));
    WritePreset(dir.Path("a/song.vxa"), Preset56());
    WritePreset(dir.Path("b/song.vxd"), Preset58());
    const std::vector<std::string> collision = {"convert", "--to",       "vxb",       "-o",
                                                "out",     "a/song.vxa", "b/song.vxd"};
    fs::create_directories(dir.Path("r"));
    WritePreset(dir.Path("r/X.vxb"), Preset57());
    RunSteps(dir,
             {{collision,
               kFailure,
               {"a/song.vxa -> out/song.vxb: written, for 0x57 (.vxb)",
                "presetconv: out/song.vxb: converted from a/song.vxa in this run already, so not "
                "from b/song.vxd",
                "2 outputs of 2 presets: 1 written, 0 skipped, 1 failed"}},
              // song.vxd was never converted: the second run is not up to date.
              {collision,
               kFailure,
               {"a/song.vxa -> out/song.vxb: skipped: it exists (--force replaces it)",
                "presetconv: out/song.vxb: the output of a/song.vxa in this run, so not converted "
                "from b/song.vxd",
                "nothing was written: 2 outputs of 2 presets: 0 written, 1 skipped, 1 failed"}},
              {{"convert", "--to", "all", "r"},
               kSuccess,
               {"3 outputs of 1 preset: 3 written, 0 skipped, 0 failed"}},
              {{"convert", "--to", "all", "r"},
               kSuccess,
               {"up to date: every output exists (3 outputs of 1 preset)"}},
              // --force makes the tool's own outputs again, and never the original they are of.
              {{"convert", "--to", "all", "--force", "r"},
               kSuccess,
               {"r/X.vxb -> r/X.vxa: replaced, for 0x56 (.vxa)",
                "3 outputs of 1 preset: 3 written (3 of them replaced), 0 skipped, 0 failed"}},
              {{"convert", "--to", "all", "--from", "vxb", "--force", "r"},
               kSuccess,
               {"3 outputs of 1 preset: 3 written (3 of them replaced), 0 skipped, 0 failed"}}});
    EXPECT_TRUE(SameBytes(EncodePreset(Preset57()), ReadFileBytes(dir.Path("r/X.vxb"))));
}

// Endings in capitals: Pad.VXC is the 0x5A file of the sound Pad, and no output is a second name
// that differs from a file there only in case.
TEST(LibraryRun, EndingsInAnyCaseAreOneFile) {
    CTempDir dir;
    fs::create_directories(dir.Path("lib"));
    WritePreset(dir.Path("lib/Pad.VXC"), Preset5A());
    WritePreset(dir.Path("lib/Hall.VXA"), Preset56());
    fs::create_directories(dir.Path("out"));
    WriteFileBytes(dir.Path("out/Bright.Vxd"), {0x01});
    WritePreset(dir.Path("Bright.vxa"), Preset56());
    RunSteps(dir,
             {{{"convert", "--to", "all", "lib"},
               kSuccess,
               {"lib/Hall.VXA -> lib/Hall.vxb: written, for 0x57 (.vxb)",
                "lib/Pad.VXC -> lib/Pad.vxa: written, for 0x56 (.vxa)",
                "6 outputs of 2 presets: 6 written, 0 skipped, 0 failed"}},
              {{"convert", "--to", "all", "lib"},
               kSuccess,
               {"lib/Pad.VXC -> lib/Pad.vxa: skipped: it exists (--force replaces it)",
                "up to date: every output exists (6 outputs of 2 presets)"}},
              {{"convert", "--to", "vxd", "-o", "out", "Bright.vxa"},
               kSuccess,
               {"Bright.vxa -> out/Bright.Vxd: skipped: it exists, and presetconv did not make it "
                "(--replace-others replaces it, keeping the old file beside it)",
                "nothing was written: 1 output of 1 preset: 0 written, 1 skipped, 0 failed"}},
              {{"convert", "--to", "vxd", "--force", "-o", "out", "Bright.vxa"},
               kSuccess,
               {"nothing was written: 1 output of 1 preset: 0 written, 1 skipped, 0 failed"}},
              {{"convert", "--to", "vxd", "--replace-others", "-o", "out", "Bright.vxa"},
               kSuccess,
               {"Bright.vxa -> out/Bright.Vxd: replaced, for 0x58 (.vxd); the old file is kept as "
                "out/Bright.Vxd~",
                "1 output of 1 preset: 1 written (1 of them replaced), 0 skipped, 0 failed"}}});
    EXPECT_TRUE(SameBytes({0x01}, ReadFileBytes(dir.Path("out/Bright.Vxd~"))));
    for (const char* lpszCopy : {"lib/Pad.vxc", "lib/Hall.vxa", "out/Bright.vxd"}) {
        EXPECT_FALSE(fs::exists(dir.Path(lpszCopy))) << lpszCopy;
    }
    EXPECT_TRUE(SameBytes(LibraryCopy(dir.Path("Bright.vxa"), ".vxd"),
                          ReadFileBytes(dir.Path("out/Bright.Vxd"))));
}

// A folder that cannot be read is named, and the others are searched, by convert and check; a
// folder that cannot be written to is said once, the dry run saying it as the run does, and none
// of its other outputs is tried.
TEST(LibraryRun, AFolderThatCannotBeReadIsNamedAndTheOthersSearched) {
    const char* const kFolders[] = {"lib/A first", "lib/B locked", "lib/C last", "lib/D readonly"};
    const std::string strLocked =
        "presetconv: lib/B locked: the folder cannot be searched: Permission denied";
    const std::string strReadOnly =
        "presetconv: lib/D readonly: the folder cannot be written to, so no more of its outputs "
        "are written: lib/D readonly/p.vxb: the converted copy for 0x57 (.vxb) cannot be written: "
        "Access was denied to \"lib/D readonly/p.vxb\": Permission denied";
    const std::string strCounts =
        "5 outputs of 5 presets: 2 written, 0 skipped, 1 failed; 2 outputs "
        "not tried: their folder cannot be written to; 1 input could "
        "not be read";
    struct Command {
        std::vector<std::string> args;
        std::vector<std::string> errors;
        const char* lpszSummary;
    };
    const Command commands[] = {
        {{"convert", "-n", "--to", "vxb", "lib"},
         {strLocked, strReadOnly},
         "dry run: 5 outputs of 5 presets: 2 would be written, 0 skipped, 1 failed; 2 outputs not "
         "tried: their folder cannot be written to; 1 input could not be read"},
        {{"check", "lib"}, {strLocked}, nullptr},
        {{"convert", "--to", "vxb", "lib"}, {strLocked, strReadOnly}, strCounts.c_str()},
    };
    // As a user whom permission bits hold, who makes the tree itself.
    const CUnprivilegedCopy tool(ToolPath());
    const std::string strNotRun = RunUnprivileged(
        [&] {
            CTempDir dir;
            for (const char* lpszFolder : kFolders) {
                fs::create_directories(dir.Path(lpszFolder));
                WritePreset(dir.Path(lpszFolder) + "/p.vxa", Preset56());
            }
            for (const char* lpszMore : {"lib/D readonly/q.vxa", "lib/D readonly/r.vxa"}) {
                WritePreset(dir.Path(lpszMore), Preset56());
            }
            fs::permissions(dir.Path("lib/B locked"), fs::perms::none);
            fs::permissions(dir.Path("lib/D readonly"),
                            fs::perms::owner_read | fs::perms::owner_exec);
            for (const Command& command : commands) {
                const CToolResult result = RunProgram(tool.Path(), command.args, dir.Path());
                const std::string strRun = ::testing::PrintToString(command.args);
                EXPECT_EQ(kFailure, result.m_nStatus) << strRun;
                EXPECT_EQ(command.errors, Lines(result.m_strErr)) << strRun;
                for (const char* lpszFound : {"lib/A first/p.vxa", "lib/C last/p.vxa"}) {
                    EXPECT_NE(std::string::npos, result.m_strOut.find(lpszFound))
                        << strRun << result.m_strOut;
                }
                if (command.lpszSummary != nullptr) {
                    EXPECT_EQ(command.lpszSummary, Lines(result.m_strOut).back()) << strRun;
                }
            }
            EXPECT_FALSE(fs::exists(dir.Path("lib/D readonly/q.vxb")));
            fs::permissions(dir.Path("lib/B locked"), fs::perms::owner_all);
            fs::permissions(dir.Path("lib/D readonly"), fs::perms::owner_all);
        },
        {tool.Path()});
    if (!strNotRun.empty()) {
        GTEST_SKIP() << strNotRun;
    }
}

// Links to folders are followed, once; a link that leads nowhere is said; a file reached by a
// link and by its own path is taken once.
TEST(LibraryRun, LinksAreFollowedOnce) {
    CTempDir dir;
    fs::create_directories(dir.Path("lib/A"));
    fs::create_directories(dir.Path("lib/C"));
    fs::create_directories(dir.Path("elsewhere"));
    WritePreset(dir.Path("lib/A/a.vxa"), Preset56());
    WritePreset(dir.Path("elsewhere/e.vxb"), Preset57());
    fs::create_directory_symlink("../../elsewhere", dir.Path("lib/A/linked"));
    fs::create_directory_symlink("..", dir.Path("lib/C/loop"));
    fs::create_symlink("nowhere.vxa", dir.Path("lib/C/dead.vxa"));
    fs::create_symlink("../A/a.vxa", dir.Path("lib/C/again.vxa"));
    RunSteps(dir, {{{"convert", "--to", "vxc", "lib"},
                    kSuccess,
                    {"lib/C/dead.vxa: skipped: the link leads to nothing",
                     "lib/C/loop: skipped: the folder it leads to is searched already",
                     "lib/C/again.vxa: skipped: the same file as lib/A/a.vxa",
                     "lib/A/a.vxa -> lib/A/a.vxc: written, for 0x5A (.vxc)",
                     "lib/A/linked/e.vxb -> lib/A/linked/e.vxc: written, for 0x5A (.vxc)",
                     "2 outputs of 2 presets: 2 written, 0 skipped, 0 failed"}}});
    EXPECT_TRUE(SameBytes(LibraryCopy(dir.Path("elsewhere/e.vxb"), ".vxc"),
                          ReadFileBytes(dir.Path("elsewhere/e.vxc"))));
}

// The folder's lib with presets p10.vxa on, and beside it disk, a small tmpfs with the options
// given where one can be mounted here, unmounted however the test ends, before its folder is
// removed.
struct CSmallDisk {
    std::string strPath;
    bool bMounted;

    CSmallDisk(const CTempDir& dir, int nPresets, const char* lpszOptions)
        : strPath(dir.Path("disk")) {
        fs::create_directories(dir.Path("lib"));
        for (int i = 0; i < nPresets; ++i) {
            WritePreset(dir.Path("lib") + "/p" + std::to_string(10 + i) + ".vxa", Preset56());
        }
        fs::create_directories(strPath);
        bMounted =
            RunProgram("/usr/bin/mount", {"-t", "tmpfs", "-o", lpszOptions, "tmpfs", strPath})
                .m_nStatus == 0;
    }
    ~CSmallDisk() {
        if (bMounted) {
            RunProgram("/usr/bin/umount", {strPath});
        }
    }
    CSmallDisk(const CSmallDisk&) = delete;
    CSmallDisk& operator=(const CSmallDisk&) = delete;
};

// A full disk, a small tmpfs where one can be mounted here: writing stops at the first output
// it fails, which is said once, and the summary tells how many were not tried, one job or many.
TEST(LibraryRun, AFullDiskStopsWritingAtItsFirstFailure) {
    constexpr int kPresets = 20;
    constexpr int kOutputs = kPresets * 3;
    CTempDir dir;
    const CSmallDisk disk(dir, kPresets, "size=16k");
    if (!disk.bMounted) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    const std::string& strDisk = disk.strPath;
    for (const char* lpszJobs : {"1", "4"}) {
        const CToolResult result =
            RunTool({"convert", "--to", "all", "-j", lpszJobs, "-o", "disk", "lib"}, dir.Path());
        EXPECT_EQ(kFailure, result.m_nStatus) << lpszJobs;
        const std::vector<std::string> errors = Lines(result.m_strErr);
        ASSERT_EQ(1u, errors.size()) << lpszJobs << result.m_strErr;
        EXPECT_NE(std::string::npos, errors[0].find("The disk is full while writing")) << errors[0];
        int nNotTried = 0;
        int nOutputs = 0;
        int nWritten = 0;
        int nFailed = 0;
        ASSERT_FALSE(Lines(result.m_strOut).empty());
        const std::string strSummary = Lines(result.m_strOut).back();
        ASSERT_EQ(4, std::sscanf(strSummary.c_str(),
                                 "stopped: the disk is full; %d outputs not tried (%d outputs of "
                                 "20 presets: %d written, 0 skipped, %d failed)",
                                 &nNotTried, &nOutputs, &nWritten, &nFailed))
            << strSummary;
        EXPECT_EQ(kOutputs, nOutputs);
        EXPECT_EQ(kOutputs, nNotTried + nWritten + nFailed) << strSummary;
        EXPECT_GT(nNotTried, kOutputs / 2) << strSummary;
        EXPECT_GE(nFailed, 1) << strSummary;
        for (const fs::directory_entry& entry : fs::directory_iterator(strDisk)) {
            fs::remove(entry.path());
        }
    }
}
} // namespace

namespace {
// A read-only file system, a tmpfs mounted so where one can be here: the first output it refuses
// is said, in words that name the cause, and no other is tried there; the dry run says as much.
TEST(LibraryRun, AReadOnlyFileSystemIsSaidOnce) {
    constexpr int kPresets = 5;
    CTempDir dir;
    const CSmallDisk disk(dir, kPresets, "ro,size=16k");
    if (!disk.bMounted) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    const std::string strSaid =
        "presetconv: disk: the file system is read-only, so no more outputs are written to it: "
        "disk/p10.vxb: the converted copy for 0x57 (.vxb) cannot be written: Access was denied to "
        "\"disk/p10.vxb\": Read-only file system";
    for (const bool bDry : {true, false}) {
        std::vector<std::string> args = {"convert", "--to", "all", "-o", "disk", "lib"};
        if (bDry) {
            args.insert(args.begin() + 1, "-n");
        }
        const CToolResult result = RunTool(args, dir.Path());
        EXPECT_EQ(kFailure, result.m_nStatus) << bDry;
        EXPECT_EQ(std::vector<std::string>{strSaid}, Lines(result.m_strErr)) << bDry;
        ASSERT_FALSE(Lines(result.m_strOut).empty());
        EXPECT_EQ(std::string(bDry ? "dry run: 15 outputs of 5 presets: 0 would be written"
                                   : "nothing was written: 15 outputs of 5 presets: 0 written") +
                      ", 0 skipped, 1 failed; 14 outputs not tried: the file system is read-only",
                  Lines(result.m_strOut).back());
    }
}
} // namespace
