// presetconv convert works through a large library in pieces of a bounded number of presets;
// run in pieces of one or two presets, a run does and says just what it does in one piece.

#include "ToolFixtures.h"
#include "ToolRunner.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {
// The tests' own way to make a run's pieces small.
const char* const kPieceSizeVariable = "PRESETCONV_TEST_PIECE_SIZE";

// Several folders with the same stems in them; a sound of two products, one of them named
// directly before its folder is searched; a folder named directly whose outputs go where
// those of the file named directly go; a file that is no preset; and an output there
// already that is another name of a preset read later in the run.
void MakeLibrary(const std::string& strRoot) {
    for (const char* lpszFolder : {"lib/one", "lib/two", "lib/three", "out"}) {
        fs::create_directories(strRoot + "/" + lpszFolder);
    }
    WritePreset(strRoot + "/lib/one/Pad.vxa", Preset56());
    WritePreset(strRoot + "/lib/one/Pad.vxb", Preset57());
    WritePreset(strRoot + "/lib/one/Lead.vxc", Preset5A());
    WritePreset(strRoot + "/lib/two/Pad.vxc", Preset5ASplitting());
    WritePreset(strRoot + "/lib/two/Bass.vxd", Preset58());
    WritePreset(strRoot + "/lib/three/Pad.vxb", Preset57Merging());
    WritePreset(strRoot + "/lib/three/Drum.vxa", Preset56());
    WriteFileBytes(strRoot + "/lib/three/Notes.vxa", {0xF0, 0xF7});
    fs::create_hard_link(strRoot + "/lib/three/Drum.vxa", strRoot + "/out/Pad.vxd");
}

// Every file below the folder, by its path there, with its bytes.
std::map<std::string, Bytes> Tree(const std::string& strFolder) {
    std::map<std::string, Bytes> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(strFolder)) {
        if (entry.is_regular_file()) {
            files[entry.path().lexically_relative(strFolder).string()] =
                ReadFileBytes(entry.path().string());
        }
    }
    return files;
}

class PieceSize : public ::testing::TestWithParam<const char*> {};

TEST_P(PieceSize, SmallPiecesWriteAndSayWhatOnePieceDoes) {
    const std::vector<std::vector<std::string>> runs = {
        {"convert", "--to", "all", "-o", "out", "lib/one/Pad.vxa", "lib/two", "lib"},
        {"convert", "--to", "all", "-o", "out", "lib/one/Pad.vxa", "lib/two", "lib"},
        {"convert", "--force", "--to", "all", "-o", "out", "lib/one/Pad.vxa", "lib/two", "lib"},
        {"convert", "--to", "vxb,vxc", "-j", "3", "lib/three", "lib"},
    };
    CTempDir whole;
    CTempDir pieces;
    MakeLibrary(whole.Path());
    MakeLibrary(pieces.Path());
    std::string strFirstReport;
    for (const std::vector<std::string>& args : runs) {
        const CToolResult expected = RunTool(args, whole.Path());
        if (strFirstReport.empty()) {
            strFirstReport = expected.m_strOut + expected.m_strErr;
        }
        ::setenv(kPieceSizeVariable, GetParam(), 1);
        const CToolResult inPieces = RunTool(args, pieces.Path());
        ::unsetenv(kPieceSizeVariable);
        EXPECT_EQ(expected.m_nStatus, inPieces.m_nStatus) << args.size();
        EXPECT_EQ(expected.m_strOut, inPieces.m_strOut);
        EXPECT_EQ(expected.m_strErr, inPieces.m_strErr);
        EXPECT_EQ(Tree(whole.Path()), Tree(pieces.Path()));
    }
    // What the run shows: outputs claimed twice, a sound with two candidates, an output that
    // is a preset read later, a file that is no preset.
    for (const char* lpszText : {"in this run already", "its source could be lib/one/Pad.vxa or",
                                 "out/Pad.vxd: skipped: it exists, and this run reads it"}) {
        EXPECT_NE(std::string::npos, strFirstReport.find(lpszText)) << lpszText << "\n"
                                                                    << strFirstReport;
    }
}

INSTANTIATE_TEST_SUITE_P(OneAndTwo, PieceSize, ::testing::Values("1", "2"));
} // namespace
