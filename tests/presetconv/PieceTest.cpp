// presetconv convert works through a large library in pieces of a bounded number of presets;
// run in pieces of one or two presets, a run does and says just what it does in one piece.

#include "ToolExpect.h"
#include "ToolFixtures.h"
#include "ToolRunner.h"

#include "frontend/OutputRecord.h"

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
    for (const char* lpszFolder : {"lib/one", "lib/two", "lib/three", "lib/four", "out"}) {
        fs::create_directories(strRoot + "/" + lpszFolder);
    }
    WritePreset(strRoot + "/lib/one/Pad.vxa", Preset56());
    WritePreset(strRoot + "/lib/one/Pad.vxb", Preset57());
    WritePreset(strRoot + "/lib/one/Lead.vxc", Preset5A());
    WritePreset(strRoot + "/lib/two/Pad.vxc", Preset5ASplitting());
    WritePreset(strRoot + "/lib/two/Bass.vxd", Preset58());
    WritePreset(strRoot + "/lib/three/Pad.vxb", Preset57Merging());
    WritePreset(strRoot + "/lib/three/Drum.vxa", Preset56());
    WritePreset(strRoot + "/lib/four/Pad.vxd", Preset58());
    WriteFileBytes(strRoot + "/lib/three/Notes.vxa", {0xF0, 0xF7});
    fs::create_hard_link(strRoot + "/lib/three/Drum.vxa", strRoot + "/out/Pad.vxd");
}

// Every file below the folder, by its path there, with its bytes; a record of the tool's
// outputs without the stamps of its files.
std::map<std::string, Bytes> Tree(const std::string& strFolder) {
    std::map<std::string, Bytes> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(strFolder)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        Bytes bytes = ReadFileBytes(entry.path().string());
        if (entry.path().filename() == COutputRecord::kFileName) {
            const std::string strRecord = RecordWithoutStamps(bytes);
            bytes.assign(strRecord.begin(), strRecord.end());
        }
        files[entry.path().lexically_relative(strFolder).string()] = std::move(bytes);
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
        // Three presets of one name into one folder, each a piece of its own: the first cannot
        // be converted to 0x56, so the second makes that output, which the third then claims.
        {"convert", "--to", "all", "-o", "out2", "lib/three/Pad.vxb", "lib/one/Pad.vxb",
         "lib/four/Pad.vxd"},
    };
    CTempDir whole;
    CTempDir pieces;
    MakeLibrary(whole.Path());
    MakeLibrary(pieces.Path());
    std::string strReports;
    for (const std::vector<std::string>& args : runs) {
        const CToolResult expected = RunTool(args, whole.Path());
        strReports += expected.m_strOut + expected.m_strErr;
        ::setenv(kPieceSizeVariable, GetParam(), 1);
        const CToolResult inPieces = RunTool(args, pieces.Path());
        ::unsetenv(kPieceSizeVariable);
        EXPECT_EQ(expected.m_nStatus, inPieces.m_nStatus) << args.size();
        EXPECT_EQ(expected.m_strOut, inPieces.m_strOut);
        EXPECT_EQ(expected.m_strErr, inPieces.m_strErr);
        EXPECT_EQ(Tree(whole.Path()), Tree(pieces.Path()));
    }
    // What the runs show: outputs claimed twice, in one piece and in pieces after the first
    // claim, a sound with two candidates, an output that is a preset read later.
    for (const char* lpszText :
         {"in this run already", "its source could be lib/one/Pad.vxa or",
          "out/Pad.vxd: skipped: it exists, and this run reads it",
          "out2/Pad.vxc: converted from lib/three/Pad.vxb in this run already",
          "out2/Pad.vxa: converted from lib/one/Pad.vxb in this run already"}) {
        EXPECT_NE(std::string::npos, strReports.find(lpszText)) << lpszText << "\n" << strReports;
    }
}

INSTANTIATE_TEST_SUITE_P(OneAndTwo, PieceSize, ::testing::Values("1", "2"));
} // namespace
