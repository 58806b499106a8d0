// presetconv convert: folders, targets, outputs that exist, failures, progress and parallel
// work.

#include "ToolExpect.h"
#include "ToolFixtures.h"
#include "ToolRunner.h"

#include "frontend/OutputRecord.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
// A skipped output still counts as success; an input that cannot be read, or two sources claiming
// one output, gives kFailure.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;

// A folder of presets, one of each product, two of them in a folder inside, and a file that
// is no preset.
struct CPresetFolder {
    // Must stay the first member: the two paths below are initialised from it, and members are
    // initialised in the order they are declared.
    CTempDir m_dir;
    std::string m_strPresets = m_dir.Path("presets");
    std::string m_strOut = m_dir.Path("out");

    // Makes the presets folder but not m_strOut, so a test can tell whether the tool created the
    // output folder.
    CPresetFolder() {
        fs::create_directories(m_strPresets + "/sub");
        WritePreset(m_strPresets + "/a.vxa", Preset56());
        WritePreset(m_strPresets + "/sub/b.vxb", Preset57());
        WritePreset(m_strPresets + "/sub/c.vxc", Preset5A());
        WritePreset(m_strPresets + "/d.vxd", Preset58());
        WriteFileBytes(m_strPresets + "/notes.txt", {'h', 'i'});
    }
};

// One conversion expected of a run to all products, both paths relative so that the same row
// serves for the report line and for the file.
struct ExpectedOutput {
    const char* lpszSource; // below the presets folder
    const char* lpszOutput; // below the output folder
};

// Four sources times the three products each is not: a source's own product has no row. The order
// counts, because the report is compared in sequence: sources by path, then targets in the order
// 0x56, 0x57, 0x58, 0x5A.
const ExpectedOutput kAllOutputs[] = {
    {"a.vxa", "a.vxb"},         {"a.vxa", "a.vxd"},         {"a.vxa", "a.vxc"},
    {"d.vxd", "d.vxa"},         {"d.vxd", "d.vxb"},         {"d.vxd", "d.vxc"},
    {"sub/b.vxb", "sub/b.vxa"}, {"sub/b.vxb", "sub/b.vxd"}, {"sub/b.vxb", "sub/b.vxc"},
    {"sub/c.vxc", "sub/c.vxa"}, {"sub/c.vxc", "sub/c.vxb"}, {"sub/c.vxc", "sub/c.vxd"},
};

// Five runs over one output folder, each starting from the files and the record the run before it
// left, so they cannot be reordered or split without making that state again.
TEST(Convert, FolderToAllProductsThenSkipsWhatExistsUnlessForced) {
    CPresetFolder folder;
    const CToolResult first =
        RunTool({"convert", "--to", "all", "-o", folder.m_strOut, folder.m_strPresets});
    ASSERT_EQ(kSuccess, first.m_nStatus) << first.m_strOut << first.m_strErr;
    EXPECT_TRUE(first.m_strErr.empty())
        << "no progress output without a terminal: " << first.m_strErr;
    // Built in the order of the table, one report line an output, with the summary added last.
    std::vector<std::string> expected;
    for (const ExpectedOutput& output : kAllOutputs) {
        const std::string strSource = folder.m_strPresets + "/" + output.lpszSource;
        const std::string strOutput = folder.m_strOut + "/" + output.lpszOutput;
        const std::string strExtension = fs::path(strOutput).extension().string();
        // The report names the product by number and ending; the last branch stands for .vxc, the
        // one ending left in the table.
        expected.push_back(strSource + " -> " + strOutput + ": written, for " +
                           (strExtension == ".vxa"   ? "0x56 (.vxa)"
                            : strExtension == ".vxb" ? "0x57 (.vxb)"
                            : strExtension == ".vxd" ? "0x58 (.vxd)"
                                                     : "0x5A (.vxc)"));
        // The tool's file must match, byte for byte, what LibraryCopy gives for the same source
        // and ending.
        EXPECT_TRUE(SameBytes(LibraryCopy(strSource, strExtension), ReadFileBytes(strOutput)))
            << strOutput;
    }
    expected.push_back("12 outputs of 4 presets: 12 written, 0 skipped, 0 failed");
    EXPECT_TRUE(HasLinesInOrder(first.m_strOut, expected));
    // The check above lets other lines stand between the expected ones; with the count fixed at 12
    // + 1 = 13 there is no room for an extra line.
    EXPECT_EQ(expected.size(), Lines(first.m_strOut).size()) << first.m_strOut;
    EXPECT_FALSE(fs::exists(folder.m_strOut + "/notes.vxb"));

    // An output changed by the user survives a second run and --force, and is replaced by
    // --replace-others, which keeps it beside as NAME~.
    const std::string strChanged = folder.m_strOut + "/a.vxb";
    // Expected word for word from both the plain second run and the forced one, since neither may
    // touch the changed file.
    const std::string strChangedLine = folder.m_strPresets + "/a.vxa -> " + strChanged +
                                       ": skipped: it changed since presetconv made it "
                                       "(--replace-others replaces it, keeping the old file "
                                       "beside it)";
    // Two bytes that no conversion gives, so the file no longer fits what the tool recorded when
    // it wrote it, and they are easy to recognise later in the backup.
    WriteFileBytes(strChanged, {0x01, 0x02});
    // The other 11 outputs are skipped because they exist and this one because it changed, which
    // makes 12 skipped and a summary that opens with "nothing was written".
    const CToolResult second =
        RunTool({"convert", "--to", "all", "-o", folder.m_strOut, folder.m_strPresets});
    EXPECT_EQ(kSuccess, second.m_nStatus);
    EXPECT_TRUE(HasLinesInOrder(
        second.m_strOut,
        {strChangedLine,
         "nothing was written: 12 outputs of 4 presets: 0 written, 12 skipped, 0 failed"}));
    EXPECT_TRUE(SameBytes({0x01, 0x02}, ReadFileBytes(strChanged)));

    // --force reaches the 11 outputs that are still as the tool left them; the changed one stays
    // out, so 11 + 1 accounts for the 12.
    const CToolResult forced =
        RunTool({"convert", "--to", "all", "--force", "-o", folder.m_strOut, folder.m_strPresets});
    EXPECT_EQ(kSuccess, forced.m_nStatus);
    EXPECT_TRUE(HasLinesInOrder(
        forced.m_strOut,
        {strChangedLine,
         folder.m_strPresets + "/a.vxa -> " + folder.m_strOut + "/a.vxd: replaced, for 0x58 (.vxd)",
         "12 outputs of 4 presets: 11 written (11 of them replaced), 1 skipped, 0 failed"}));
    EXPECT_TRUE(SameBytes({0x01, 0x02}, ReadFileBytes(strChanged)));

    // Given without --force, --replace-others is the mirror image: it replaces the one changed
    // file and leaves the 11 untouched ones skipped.
    const CToolResult others = RunTool(
        {"convert", "--to", "all", "--replace-others", "-o", folder.m_strOut, folder.m_strPresets});
    EXPECT_EQ(kSuccess, others.m_nStatus);
    EXPECT_TRUE(HasLinesInOrder(
        others.m_strOut,
        {folder.m_strPresets + "/a.vxa -> " + strChanged +
             ": replaced, for 0x57 (.vxb); the old file is kept as " + strChanged + "~",
         "12 outputs of 4 presets: 1 written (1 of them replaced), 11 skipped, 0 failed"}));
    EXPECT_TRUE(
        SameBytes(LibraryCopy(folder.m_strPresets + "/a.vxa", ".vxb"), ReadFileBytes(strChanged)));
    // The user's bytes have moved to a.vxb~, while a.vxb holds the fresh conversion checked just
    // before.
    EXPECT_TRUE(SameBytes({0x01, 0x02}, ReadFileBytes(strChanged + "~")));
    // The replaced file must have been recorded anew: were it still held to be changed, this run
    // could not end by calling the outputs up to date.
    EXPECT_EQ("up to date: every output exists (12 outputs of 4 presets)",
              Lines(RunTool({"convert", "--to", "all", "-o", folder.m_strOut, folder.m_strPresets})
                        .m_strOut)
                  .back());
}

// A product listed by name is tried even where it is the source's own, unlike with "all", which
// leaves it out without a line.
TEST(Convert, ListedTargetsGoBesideTheSourceAndNeverOverTheSource) {
    CPresetFolder folder;
    const std::string strSource = folder.m_strPresets + "/a.vxa";
    // The targets are given in three forms, an ending, a product number and an ending in capitals,
    // and the report keeps their order. --force is there to show that it does not lift the guard
    // on the source: 2 written + 1 skipped = 3.
    const CToolResult result = RunTool({"convert", "--to", "vxb,0x5A,VXA", "--force", strSource});
    EXPECT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    EXPECT_TRUE(HasLinesInOrder(
        result.m_strOut,
        {strSource + " -> " + folder.m_strPresets + "/a.vxb: written, for 0x57 (.vxb)",
         strSource + " -> " + folder.m_strPresets + "/a.vxc: written, for 0x5A (.vxc)",
         strSource + " -> " + strSource + ": skipped: it is the source preset itself",
         "3 outputs of 1 preset: 2 written, 1 skipped, 0 failed"}));
    // Compared with a fresh encoding of the preset rather than an earlier read of the file, so any
    // rewrite that altered it would show.
    EXPECT_TRUE(SameBytes(EncodePreset(Preset56()), ReadFileBytes(strSource)));
}

// The summary counts in the conditional too, "would be written", so a script can tell a dry run
// from a real one.
TEST(Convert, DryRunSaysWhatWouldBeWrittenAndWritesNothing) {
    CPresetFolder folder;
    const CToolResult result = RunTool(
        {"convert", "-n", "--to", "vxb", "-o", folder.m_strOut, folder.m_strPresets + "/a.vxa"});
    EXPECT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    EXPECT_TRUE(
        HasLinesInOrder(result.m_strOut, {folder.m_strPresets + "/a.vxa -> " + folder.m_strOut +
                                              "/a.vxb: would be written, for 0x57 (.vxb)",
                                          "dry run: 1 output of 1 preset: 1 would be written, 0 "
                                          "skipped, 0 failed"}));
    // Not even the empty output folder may be left behind.
    EXPECT_FALSE(fs::exists(folder.m_strOut));
}

// A module that a target product cannot take makes that output a skip with its reason, not a
// failure, so the exit status stays 0 and the remaining target is still written.
TEST(Convert, RefusalsAreSkipsWithTheirReason) {
    CTempDir dir;
    const std::string strSource = dir.Path("merge.vxb");
    WritePreset(strSource, Preset57Merging());
    const CToolResult result = RunTool({"convert", "--to", "all", strSource});
    EXPECT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    EXPECT_TRUE(HasLinesInOrder(
        result.m_strOut,
        {strSource + " -> " + dir.Path("merge.vxa") +
             ": skipped: module 12 (type 'n' 0x6E, effect 2100) cannot be converted to 0x56 "
             "(.vxa)",
         strSource + " -> " + dir.Path("merge.vxd") +
             ": skipped: module 12 (type 'n' 0x6E, effect 2100) cannot be converted to 0x58 "
             "(.vxd)",
         strSource + " -> " + dir.Path("merge.vxc") + ": written, for 0x5A (.vxc)",
         "3 outputs of 1 preset: 1 written, 2 skipped, 0 failed"}));
    // Run again, what remains is what cannot be made.
    const CToolResult again = RunTool({"convert", "--to", "all", strSource});
    // The .vxc from the first run exists and the other two are refused again, 1 + 2 = 3, so there
    // is nothing left to do and the run counts as up to date.
    EXPECT_EQ(kSuccess, again.m_nStatus);
    EXPECT_EQ("up to date: every output that can be made exists (3 outputs of 1 preset; 2 cannot "
              "be made, as said above)",
              Lines(again.m_strOut).back());
}

// Two kinds of bad input in one run, a file that is no valid preset and a path that does not
// exist, must both be reported without stopping the good ones.
TEST(Convert, FailedFileMakesTheExitStatusNonZeroAndTheRestIsConverted) {
    CPresetFolder folder;
    // Begins and ends as a SysEx message does, so it gets past the check for the first byte and is
    // refused as an invalid preset instead.
    WriteFileBytes(folder.m_strPresets + "/broken.vxb", {0xF0, 0x00, 0xF7});
    // -q silences the lines for single outputs on standard output, but the errors must still reach
    // standard error.
    const CToolResult result = RunTool(
        {"convert", "-q", "--to", "vxc", "-o", folder.m_strOut, folder.m_strPresets, "nowhere"});
    EXPECT_EQ(kFailure, result.m_nStatus);
    EXPECT_NE(std::string::npos, result.m_strErr.find("presetconv: " + folder.m_strPresets +
                                                      "/broken.vxb: is not a valid preset file: "))
        << result.m_strErr;
    EXPECT_NE(std::string::npos,
              result.m_strErr.find("presetconv: nowhere: no such file or folder"))
        << result.m_strErr;
    // Quiet: the summary alone. c.vxc goes to its own product, in another folder.
    EXPECT_EQ("4 outputs of 4 presets: 4 written, 0 skipped, 0 failed; 2 inputs could not be "
              "read\n",
              result.m_strOut);
    // One of the good presets, written although the same folder held a broken one.
    EXPECT_TRUE(fs::exists(folder.m_strOut + "/a.vxc"));
}

// Three ways for an output to collide: with another output of the run, with a source of the run by
// its path, and with a source by another name for the same file.
TEST(Convert, TwoPresetsNeverWriteOneFileNorIsAFileReadAndWritten) {
    CTempDir dir;
    fs::create_directories(dir.Path("x"));
    fs::create_directories(dir.Path("y"));
    WritePreset(dir.Path("x/song.vxa"), Preset56());
    WritePreset(dir.Path("y/song.vxd"), Preset58());
    // Two folders named on the command line both have their top in the output folder.
    const CToolResult result =
        RunTool({"convert", "--to", "vxc", "-o", dir.Path("out"), dir.Path("x"), dir.Path("y")});
    // x/song.vxa and y/song.vxd both map to out/song.vxc. The first keeps it and the second is an
    // error, not a skip, so that a preset left unconverted shows in the exit status.
    EXPECT_EQ(kFailure, result.m_nStatus);
    EXPECT_TRUE(HasLine(result.m_strOut, dir.Path("x/song.vxa") + " -> " +
                                             dir.Path("out/song.vxc") +
                                             ": written, for 0x5A (.vxc)"));
    // The message has to name the output and both sources, or the user could not tell which preset
    // was left out.
    EXPECT_NE(std::string::npos,
              result.m_strErr.find(dir.Path("out/song.vxc") + ": converted from " +
                                   dir.Path("x/song.vxa") + " in this run already, so not from " +
                                   dir.Path("y/song.vxd")))
        << result.m_strErr;

    // Beside their sources, song.vxa's output is song.vxb, which the run reads.
    WritePreset(dir.Path("x/song.vxb"), Preset57());
    // The run reads both files in x, so writing song.vxb from song.vxa would destroy a source.
    // --force must not override that.
    const CToolResult beside = RunTool({"convert", "--to", "vxb", "--force", dir.Path("x")});
    EXPECT_TRUE(HasLine(beside.m_strOut, dir.Path("x/song.vxa") + " -> " + dir.Path("x/song.vxb") +
                                             ": skipped: it exists, and this run reads it "
                                             "(--from chooses the sources)"));
    EXPECT_TRUE(SameBytes(EncodePreset(Preset57()), ReadFileBytes(dir.Path("x/song.vxb"))));

    // An output that is, under another name, the file of a preset read, is not written either.
    WritePreset(dir.Path("y/tune.vxb"), Preset57());
    // x/song.vxc and y/tune.vxb are now one file under two names. Comparing paths would miss this;
    // the tool has to compare the files themselves.
    fs::create_hard_link(dir.Path("y/tune.vxb"), dir.Path("x/song.vxc"));
    // --from vxb keeps song.vxc from being a source by its own name, so the skip can come only
    // from its link to tune.vxb, which is read.
    const CToolResult linked = RunTool(
        {"convert", "--to", "vxc", "--from", "vxb", "--force", dir.Path("x"), dir.Path("y")});
    EXPECT_TRUE(HasLine(linked.m_strOut, dir.Path("x/song.vxb") + " -> " + dir.Path("x/song.vxc") +
                                             ": skipped: it exists, and this run reads it "
                                             "(--from chooses the sources)"))
        << linked.m_strOut;
}

// A hidden file named as an ending alone is no preset, and what macOS leaves beside its copies
// is passed over with one note, in a folder and named.
TEST(Convert, NamesThatAreNoPresetsArePassedOver) {
    CTempDir dir;
    fs::create_directories(dir.Path("lib/__MACOSX"));
    WritePreset(dir.Path("lib/Pad.vxa"), Preset56());
    // Holds a valid preset, so the name alone is the reason for passing it over.
    WritePreset(dir.Path("lib/.vxa"), Preset56());
    WriteFileBytes(dir.Path("lib/._Pad.vxa"), {0x00, 0x05, 0x16, 0x07});
    // Lies inside a folder that is passed over whole, which is why the note counts 1 file and 1
    // folder, not 2 files.
    WriteFileBytes(dir.Path("lib/__MACOSX/._Pad.vxa"), {0x00, 0x05, 0x16, 0x07});
    // Run from the temporary folder with a relative path, so the report can be compared literally.
    const CToolResult result = RunTool({"convert", "--to", "vxb", "lib"}, dir.Path());
    EXPECT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    // The full list of lines is compared here, which also shows that .vxa, found by searching the
    // folder, gets no line of its own.
    EXPECT_EQ(Lines("passed over 1 file and 1 folder that macOS leaves beside what it copies "
                    "(._NAME, __MACOSX): they hold no presets\n"
                    "lib/Pad.vxa -> lib/Pad.vxb: written, for 0x57 (.vxb)\n"
                    "1 output of 1 preset: 1 written, 0 skipped, 0 failed\n"),
              Lines(result.m_strOut));
    EXPECT_EQ("", result.m_strErr);
    // The name that simply adding the new ending to .vxa would give.
    EXPECT_FALSE(fs::exists(dir.Path("lib/.vxa.vxb")));

    // Named on the command line, .vxa does get a line with the reason, since the user asked for
    // it; the macOS file still gets the common note.
    const CToolResult named =
        RunTool({"convert", "--to", "vxb", "lib/.vxa", "lib/._Pad.vxa"}, dir.Path());
    EXPECT_EQ(Lines("lib/.vxa: skipped: its name is an ending alone, with no name before it for "
                    "its outputs\n"
                    "passed over 1 file that macOS leaves beside what it copies (._NAME, "
                    "__MACOSX): they hold no presets\n"
                    "nothing was converted: no preset files were found\n"),
              Lines(named.m_strOut));
    EXPECT_FALSE(fs::exists(dir.Path("lib/.vxa.vxb")));
}

// r/X.vxb converted to 0x56 beside itself, then again and to every product: a converted copy
// is never taken as a source, by the record of what the tool wrote.
TEST(Convert, SecondRunsNeverConvertFromCopies) {
    CTempDir dir;
    fs::create_directories(dir.Path("r"));
    WritePreset(dir.Path("r/X.vxb"), Preset57());
    // Made from the specification and not read from disk, to be compared with the source after the
    // last step.
    const Bytes original = EncodePreset(Preset57());
    // Puts the first copy, r/X.vxa, beside its source; without it the steps below would have no
    // copy to mistake for an original.
    ASSERT_EQ(kSuccess, RunTool({"convert", "--to", "vxa", "r"}, dir.Path()).m_nStatus);

    struct Step {
        std::vector<std::string> args;
        std::vector<std::string> lines; // in order; the last is the summary
    };
    // The steps share one folder and depend on their order. "1 preset" in the summaries is the
    // main check: X.vxa, and later X.vxd and X.vxc, lie in the folder searched, and taking one as
    // a source would raise that number. Even copies named directly, with no original beside them
    // on the command line, are refused.
    const Step steps[] = {
        {{"convert", "--to", "vxa", "r"},
         {"r/X.vxb -> r/X.vxa: skipped: it exists (--force replaces it)",
          "up to date: every output exists (1 output of 1 preset)"}},
        {{"convert", "--to", "all", "r"},
         {"r/X.vxb -> r/X.vxa: skipped: it exists (--force replaces it)",
          "r/X.vxb -> r/X.vxd: written, for 0x58 (.vxd)",
          "r/X.vxb -> r/X.vxc: written, for 0x5A (.vxc)",
          "3 outputs of 1 preset: 2 written, 1 skipped, 0 failed"}},
        {{"convert", "--to", "all", "r"},
         {"up to date: every output exists (3 outputs of 1 preset)"}},
        {{"convert", "--to", "all", "--from", "vxb", "--force", "r"},
         {"r/X.vxb -> r/X.vxa: replaced, for 0x56 (.vxa)",
          "r/X.vxb -> r/X.vxd: replaced, for 0x58 (.vxd)",
          "r/X.vxb -> r/X.vxc: replaced, for 0x5A (.vxc)",
          "3 outputs of 1 preset: 3 written (3 of them replaced), 0 skipped, 0 failed"}},
        // The copies named alone are passed over.
        {{"convert", "--to", "vxb", "r/X.vxa", "r/X.vxd"},
         {"r/X.vxa: skipped: it is presetconv's copy of r/X.vxb, not an original",
          "r/X.vxd: skipped: it is presetconv's copy of r/X.vxb, not an original",
          "nothing was converted: every preset found is a copy presetconv made, never a source "
          "(2 presets)"}},
        {{"convert", "--to", "all", "--from", "vxb", "r"},
         {"up to date: every output exists (3 outputs of 1 preset)"}},
    };
    for (const Step& step : steps) {
        const CToolResult result = RunTool(step.args, dir.Path());
        EXPECT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
        EXPECT_TRUE(HasLinesInOrder(result.m_strOut, step.lines));
        // Lines in order may be followed by others, so the summary is checked separately to be the
        // very last line.
        EXPECT_EQ(step.lines.back(), Lines(result.m_strOut).back());
    }
    // After the forced run the three copies must equal direct conversions of X.vxb; a copy made
    // from another copy could differ.
    for (const char* lpszExtension : {".vxa", ".vxc", ".vxd"}) {
        EXPECT_TRUE(SameBytes(LibraryCopy(dir.Path("r/X.vxb"), lpszExtension),
                              ReadFileBytes(dir.Path("r/X") + lpszExtension)))
            << lpszExtension;
    }
    EXPECT_TRUE(SameBytes(original, ReadFileBytes(dir.Path("r/X.vxb"))));
}

// Same-named presets in several folders keep their folders below the output folder; a file
// named directly goes to its top.
TEST(Convert, FolderTreesKeepTheirShapeUnderTheOutputFolder) {
    CTempDir dir;
    // Four files with the same name: were the folders dropped, they would all claim out/song.vxb.
    const char* const kSources[] = {"lib/song.vxa", "lib/live/song.vxa", "lib/live/2024/song.vxa",
                                    "lib/studio/song.vxa"};
    for (const char* lpszSource : kSources) {
        fs::create_directories(fs::path(dir.Path(lpszSource)).parent_path());
        WritePreset(dir.Path(lpszSource), Preset56());
    }
    WritePreset(dir.Path("single.vxa"), Preset56());
    // The folder named is itself left out of the output path: lib/live/song.vxa becomes
    // out/live/song.vxb and lib/song.vxa becomes out/song.vxb. Files taken from a list keep that
    // first folder, as a later test shows.
    const CToolResult result =
        RunTool({"convert", "--to", "vxb", "-o", "out", "lib", "single.vxa"}, dir.Path());
    EXPECT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    EXPECT_EQ("5 outputs of 5 presets: 5 written, 0 skipped, 0 failed",
              Lines(result.m_strOut).back());
    for (const char* lpszOutput : {"out/song.vxb", "out/live/song.vxb", "out/live/2024/song.vxb",
                                   "out/studio/song.vxb", "out/single.vxb"}) {
        EXPECT_TRUE(fs::exists(dir.Path(lpszOutput))) << lpszOutput;
    }
}

// An empty folder is no error: the exit status stays 0, and the one line is the whole of the
// output.
TEST(Convert, NothingFoundIsSaidPlainly) {
    CTempDir dir;
    const CToolResult result = RunTool({"convert", "--to", "all", dir.Path()});
    EXPECT_EQ(kSuccess, result.m_nStatus);
    EXPECT_EQ("nothing was converted: no preset files were found\n", result.m_strOut);
}

TEST(Convert, OutputFolderInsideTheInputIsNotSearched) {
    CPresetFolder folder;
    // The output folder lies inside the folder searched, so the first run leaves 12 new preset
    // files where the second one looks.
    const std::string strOut = folder.m_strPresets + "/converted";
    ASSERT_EQ(kSuccess,
              RunTool({"convert", "--to", "all", "-o", strOut, folder.m_strPresets}).m_nStatus);
    const CToolResult again =
        RunTool({"convert", "--to", "all", "-o", strOut, folder.m_strPresets});
    // Still 4 presets: the 12 files in the output folder add nothing to the count.
    EXPECT_TRUE(
        HasLine(again.m_strOut, "up to date: every output exists (12 outputs of 4 presets)"))
        << again.m_strOut;
}

// The three runs write to folders of their own, out1, out2 and out3, so that each has an output to
// make and none is merely up to date.
TEST(Convert, ProgressBarOnlyOnATerminalAndNotWhenQuiet) {
    CPresetFolder folder;
    const CToolResult shown = RunToolOnTerminal(
        {"convert", "--to", "vxb", "-o", folder.m_strOut + "1", folder.m_strPresets + "/a.vxa"});
    EXPECT_EQ(kSuccess, shown.m_nStatus);
    EXPECT_NE(std::string::npos, shown.m_strOut.find("] 1/1 files")) << shown.m_strOut;
    EXPECT_NE(std::string::npos, shown.m_strOut.find("1 output of 1 preset: 1 written"))
        << shown.m_strOut;

    const CToolResult quiet =
        RunToolOnTerminal({"convert", "--quiet", "--to", "vxb", "-o", folder.m_strOut + "2",
                           folder.m_strPresets + "/a.vxa"});
    EXPECT_EQ(kSuccess, quiet.m_nStatus);
    // "files" is a word of the bar, as in "1/1 files", and not of the summary, so its absence
    // means that no bar was drawn.
    EXPECT_EQ(std::string::npos, quiet.m_strOut.find("files")) << quiet.m_strOut;
    EXPECT_NE(std::string::npos, quiet.m_strOut.find("1 output of 1 preset: 1 written"))
        << quiet.m_strOut;

    const CToolResult piped = RunTool(
        {"convert", "--to", "vxb", "-o", folder.m_strOut + "3", folder.m_strPresets + "/a.vxa"});
    EXPECT_EQ("", piped.m_strErr);
    // A carriage return redraws a line on a terminal; in a pipe or a log file it would be left as
    // clutter.
    EXPECT_EQ(std::string::npos, piped.m_strOut.find('\r'));
}

// Runs the same input with one worker and with eight, then compares the reports, the output files
// and the records of the two.
TEST(Convert, ParallelGivesTheSameFilesAndReportAsSerial) {
    CTempDir dir;
    const std::vector<CPresetSpec> specs = {Preset56(),        Preset57(), Preset57Merging(),
                                            Preset58(),        Preset5A(), Preset5ASplitting(),
                                            Preset5ARefusing()};
    // Goes with specs by index, so a preset added to one list needs its ending in the other at the
    // same place.
    const char* const kExtensions[] = {".vxa", ".vxb", ".vxb", ".vxd", ".vxc", ".vxc", ".vxc"};
    fs::create_directories(dir.Path("in"));
    constexpr int kCopies = 4;
    for (int nCopy = 0; nCopy < kCopies; ++nCopy) {
        for (std::size_t i = 0; i < specs.size(); ++i) {
            CPresetSpec spec = specs[i];
            // Copies of one specification would otherwise have the same contents, and a mix-up
            // between them in the parallel run could go unseen.
            spec.m_strName = "Copy " + std::to_string(nCopy);
            // Gives p0_0.vxa to p3_6.vxc, 4 x 7 = 28 sources. Both numbers are in the name, so no
            // two sources share an output whatever the target.
            WritePreset(dir.Path("in") + "/p" + std::to_string(nCopy) + "_" + std::to_string(i) +
                            kExtensions[i],
                        spec);
        }
    }
    const CToolResult serial =
        RunTool({"convert", "-j", "1", "--to", "all", "-o", "serial", "in"}, dir.Path());
    const CToolResult parallel =
        RunTool({"convert", "-j", "8", "--to", "all", "-o", "parallel", "in"}, dir.Path());
    ASSERT_EQ(kSuccess, serial.m_nStatus) << serial.m_strErr;
    ASSERT_EQ(kSuccess, parallel.m_nStatus) << parallel.m_strErr;
    std::string strSerialReport = serial.m_strOut;
    std::string strParallelReport = parallel.m_strOut;
    // The reports differ by the name of the output folder, so both are brought to "-> OUT/". The
    // 10 here and the 12 below are the lengths of the texts searched for, and the loops end
    // because the new text does not contain the old.
    for (std::size_t n; (n = strSerialReport.find("-> serial/")) != std::string::npos;) {
        strSerialReport.replace(n, 10, "-> OUT/");
    }
    for (std::size_t n; (n = strParallelReport.find("-> parallel/")) != std::string::npos;) {
        strParallelReport.replace(n, 12, "-> OUT/");
    }
    // Equal as whole texts, so the order of the report must not depend on which worker finishes
    // first.
    EXPECT_EQ(strSerialReport, strParallelReport);

    int nFiles = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path("serial"))) {
        const fs::path twin = fs::path(dir.Path("parallel")) / entry.path().filename();
        ++nFiles;
        // The record cannot be compared byte for byte, as it holds stamps of the files it
        // describes; it is read and compared entry by entry below.
        if (entry.path().filename() != COutputRecord::kFileName) {
            EXPECT_TRUE(
                SameBytes(ReadFileBytes(entry.path().string()), ReadFileBytes(twin.string())))
                << twin;
            continue;
        }
        // The records name the same outputs made from the same sources; only their files'
        // stamps differ.
        COutputRecord records[2];
        const fs::path paths[2] = {entry.path(), twin};
        for (int k = 0; k < 2; ++k) {
            const Bytes bytes = ReadFileBytes(paths[k].string());
            // Stops the test if a record cannot be read, as the lookups below would then have
            // nothing to find.
            ASSERT_EQ(COutputRecord::kRead,
                      records[k].Read(std::string(bytes.begin(), bytes.end()), 0));
        }
        // Walks the files that are there and looks each up in both records, so an output that was
        // written but not recorded is caught.
        for (const fs::directory_entry& output : fs::directory_iterator(dir.Path("serial"))) {
            const std::string strName = output.path().filename().string();
            if (strName == COutputRecord::kFileName) {
                continue;
            }
            const COutputRecord::tagENTRY* pSerial = records[0].Find(strName);
            const COutputRecord::tagENTRY* pParallel = records[1].Find(strName);
            ASSERT_TRUE(pSerial != nullptr && pParallel != nullptr) << strName;
            EXPECT_TRUE(pSerial->output == pParallel->output &&
                        pSerial->source == pParallel->source)
                << strName;
            // The source is kept relative to the output folder. For p0_0.vxb made from a .vxa, the
            // four characters of the ending are cut and the source's own put on: "../in/p0_0" +
            // ".vxa".
            EXPECT_EQ("../in/" + strName.substr(0, strName.size() - 4) +
                          fs::path(pSerial->strSource).extension().string(),
                      pSerial->strSource);
        }
    }
    // The loop above starts from the serial folder, so a file that only the parallel run made
    // would escape it; equal counts rule that out.
    EXPECT_EQ(nFiles, std::distance(fs::directory_iterator(dir.Path("parallel")),
                                    fs::directory_iterator()));
    // Guards against passing with little or nothing compared: more than 3 x 4 = 12 files must have
    // gone through the loop.
    EXPECT_GT(nFiles, 3 * kCopies);
}
} // namespace

namespace {
// A list of files, as find writes it, keeps their folders below the output folder, relative to
// the current folder or to --base; --exclude leaves out what the user knows is no preset of
// theirs, so that a run over the rest can be up to date.
TEST(Convert, ListedFilesKeepTheirFoldersAndExcludedOnesAreLeftOut) {
    CTempDir dir;
    fs::create_directories(dir.Path("lib/live/old"));
    fs::create_directories(dir.Path("lib/studio"));
    WritePreset(dir.Path("lib/live/a.vxa"), Preset56());
    WritePreset(dir.Path("lib/studio/a.vxb"), Preset57());
    WritePreset(dir.Path("lib/live/old/b.vxd"), Preset58());
    // Does not begin as a SysEx message does, so the error differs from that for a message with a
    // bad content.
    WriteFileBytes(dir.Path("lib/live/broken.vxc"), {0x01});
    const std::string strFind = "find lib -name '*.vx?' -print0 | sort -z | '" +
                                std::string(ToolPath()) +
                                "' convert --to vxb --files-from - -0 -o out --exclude old";
    // The shell's exit status is that of the last command in the pipeline, so it is the tool's
    // own. The sort makes the order of the list, and so of the report, independent of the order in
    // which find meets the files.
    const CToolResult listed = RunProgram("/bin/sh", {"-c", strFind}, dir.Path());
    // The failure comes from the broken file alone; both good presets are still converted.
    EXPECT_EQ(kFailure, listed.m_nStatus) << "the broken file listed";
    EXPECT_TRUE(HasLine(listed.m_strErr,
                        "presetconv: lib/live/broken.vxc: is not a preset file: it "
                        "does not begin with a SysEx message: A SysEx message "
                        "was not formatted correctly"));
    // lib stays in the output path because listed files are placed relative to the current folder.
    // The two outputs are those of live/a.vxa and studio/a.vxb, the latter to its own product in
    // another folder; old/b.vxd is excluded and not counted.
    EXPECT_TRUE(HasLinesInOrder(listed.m_strOut,
                                {"lib/live/a.vxa -> out/lib/live/a.vxb: written, for 0x57 (.vxb)",
                                 "2 outputs of 2 presets: 2 written, 0 skipped, 0 failed; 1 input "
                                 "could not be read"}))
        << listed.m_strOut;
    EXPECT_TRUE(SameBytes(LibraryCopy(dir.Path("lib/live/a.vxa"), ".vxb"),
                          ReadFileBytes(dir.Path("out/lib/live/a.vxb"))));
    // --exclude old matches the folder by its bare name, at a depth the pattern does not mention.
    EXPECT_FALSE(fs::exists(dir.Path("out/lib/live/old")));

    // A list a line each, one ending as Windows ends lines, the folders kept relative to lib.
    WriteFileBytes(dir.Path("list.txt"),
                   Bytes{'l',  'i',  'b',  '/', 'l', 'i', 'v', 'e', '/', 'a', '.', 'v', 'x', 'a',
                         '\r', '\n', '\n', 'l', 'i', 'b', '/', 's', 't', 'u', 'd', 'i', 'o', '\n'});
    // The list holds lib/live/a.vxa ended by CR LF, an empty line and the folder lib/studio. So
    // the CR must not become part of the name, the empty line must be no input, and a listed
    // folder must be searched. With --base lib the outputs lose that first folder: out2/live and
    // out2/studio.
    const CToolResult based = RunTool(
        {"convert", "--to", "vxc", "--files-from", "list.txt", "--base", "lib", "-o", "out2"},
        dir.Path());
    EXPECT_EQ(kSuccess, based.m_nStatus) << based.m_strErr;
    for (const char* lpszOutput : {"out2/live/a.vxc", "out2/studio/a.vxc"}) {
        EXPECT_TRUE(fs::exists(dir.Path(lpszOutput))) << lpszOutput << based.m_strOut;
    }
    WriteFileBytes(dir.Path("outside.txt"), Bytes{'l', 'i', 'b', '/', 'l', 'i', 'v', 'e', '/', 'a',
                                                  '.', 'v', 'x', 'a', '\n'});
    const CToolResult outside = RunTool({"convert", "--to", "vxc", "--files-from", "outside.txt",
                                         "--base", "lib/studio", "-o", "out3"},
                                        dir.Path());
    // A file outside the base has no relative path to keep, so it is an error and not silently put
    // at the top of the output folder.
    EXPECT_EQ(kFailure, outside.m_nStatus);
    EXPECT_TRUE(
        HasLine(outside.m_strErr, "presetconv: lib/live/a.vxa: it is not inside the base folder " +
                                      dir.Path("lib/studio") + " (--base)"))
        << outside.m_strErr;

    // What is excluded is no input: the run over the rest is up to date.
    const std::vector<std::string> excluded = {"convert", "--to",      "vxb",          "--exclude",
                                               "broken*", "--exclude", "lib/live/old", "lib"};
    // The patterns here are a file name with a wildcard and a folder's path. Exit status 0 shows
    // that broken.vxc was not even read.
    EXPECT_EQ(kSuccess, RunTool(excluded, dir.Path()).m_nStatus);
    const CToolResult again = RunTool(excluded, dir.Path());
    EXPECT_EQ(kSuccess, again.m_nStatus) << again.m_strErr;
    EXPECT_EQ("", again.m_strErr);
    // The two presets are live/a.vxa, whose a.vxb the first run wrote, and studio/a.vxb, whose
    // output would be itself and so cannot be made. The new live/a.vxb lies in the folder searched
    // but, being a copy, is not a third preset.
    EXPECT_EQ(
        "up to date: every output that can be made exists (2 outputs of 2 presets; 1 cannot be "
        "made, as said above)",
        Lines(again.m_strOut).back());
    EXPECT_FALSE(fs::exists(dir.Path("lib/live/old/b.vxb")));

    const CToolResult lone = RunTool({"convert", "--to", "vxb", "-0", "lib"}, dir.Path());
    // An error in the command line has a status of its own, apart from the 1 of a run in which an
    // input failed.
    EXPECT_EQ(2, lone.m_nStatus);
    EXPECT_TRUE(HasLine(lone.m_strErr, "presetconv: -0 (--null) tells of the list of "
                                       "--files-from, which is not given"));
}
} // namespace
