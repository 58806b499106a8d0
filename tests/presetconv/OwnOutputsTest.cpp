// presetconv convert knows what it wrote: libraries as people keep them, run first, again, dry,
// forced and with --from, in place and into an output folder. After every run each file holds
// what it must: an original or a file the user made its own bytes, each output the library's own
// conversion of the source it must come from; and no file is there that should not be. A run
// after them all writes nothing.

#include "ToolExpect.h"
#include "ToolFixtures.h"
#include "ToolRunner.h"

#include "frontend/Digest.h"
#include "frontend/OutputRecord.h"
#include "support/DriverFixture.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr int kSuccess = 0;

// A file of a library as the user has it: an example, or the library's conversion of one.
struct FileCase {
    const char* lpszPath;    // below the run's folder
    const char* lpszExample; // examples/NAME
    const char* lpszAs;      // the ending of the library's conversion of it, or null: itself
};

Bytes BytesOf(const FileCase& file) {
    return file.lpszAs == nullptr ? ReadFileBytes(ExamplePath(file.lpszExample))
                                  : LibraryCopy(ExamplePath(file.lpszExample), file.lpszAs);
}

// An output, below the output root, and the file below the run's folder it must be made from;
// made in place and into an output folder, or in only one of them.
enum Where { kBoth, kInPlace, kIntoFolder };
struct OutputCase {
    const char* lpszOutput;
    const char* lpszSource;
    Where nWhere = kBoth;
};

// What the tests do besides the runs.
enum Before {
    kNothing,
    kConvertInPlace,      // a run in place to 0x56 before the first, whose outputs stay the user's
    kRecordFromElsewhere, // the first run finds a record made in another tree of the same names
    kDamagedRecord        // the record cut short after the first run
};

struct LibraryCase {
    const char* lpszName;
    std::vector<FileCase> files;   // below the run's folder, the originals and the user's files
    std::vector<FileCase> changed; // after the first run; "@" for the output root
    std::vector<OutputCase> first; // the outputs after the first run
    std::vector<OutputCase> later; // after every run after it (empty: the first's)
    std::vector<OutputCase> fromOnward; // after the run with --from and those after (empty: later)
    const char* lpszFrom;
    bool bUpToDate; // the last run says so
    Before nBefore;
};

void PrintTo(const LibraryCase& c, std::ostream* os) {
    *os << c.lpszName;
}

const char* const kRoots[] = {"lib", "out"};
const char* const kStudio = "studio-hall.vxa";
const char* const kStage = "stage-lead.vxb";
const char* const kAmbient = "ambient-pad.vxc";
const char* const kChorus = "clean-chorus.vxd";

std::string Placed(const std::string& strPath, const std::string& strRoot) {
    return strPath.rfind("@/", 0) == 0 ? strRoot + strPath.substr(1) : strPath;
}

// Every file below the folder, by its path there, with its bytes and stamp.
struct FileState {
    Bytes bytes;
    fs::file_time_type time;
    bool operator==(const FileState& other) const {
        return bytes == other.bytes && time == other.time;
    }
};

std::map<std::string, FileState> Tree(const std::string& strFolder) {
    std::map<std::string, FileState> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(strFolder)) {
        if (entry.is_regular_file()) {
            files[entry.path().lexically_relative(strFolder).string()] = {
                ReadFileBytes(entry.path().string()), entry.last_write_time()};
        }
    }
    return files;
}

class OwnOutputs : public ::testing::TestWithParam<LibraryCase> {};

// What every file holds after a run: the user's files theirs, the outputs the library's own
// conversion of their sources; records the only other files.
void ExpectTree(const std::string& strDir, const std::map<std::string, Bytes>& userFiles,
                const std::vector<OutputCase>& outputs, const std::string& strRoot,
                const std::string& strRun) {
    const Where nHere = strRoot == "lib" ? kInPlace : kIntoFolder;
    std::set<std::string> expected;
    for (const auto& [strPath, bytes] : userFiles) {
        expected.insert(strPath);
        EXPECT_TRUE(SameBytes(bytes, ReadFileBytes(strDir + "/" + strPath)))
            << strRun << ": " << strPath << " is not as the user left it";
    }
    for (const OutputCase& output : outputs) {
        if (output.nWhere != kBoth && output.nWhere != nHere) {
            continue;
        }
        const std::string strOutput = strRoot + "/" + output.lpszOutput;
        expected.insert(strOutput);
        if (userFiles.count(strOutput) != 0) {
            continue; // the user's file at an output's place stays theirs
        }
        const std::string strExtension = fs::path(strOutput).extension().string();
        EXPECT_TRUE(SameBytes(LibraryCopy(strDir + "/" + output.lpszSource, strExtension),
                              ReadFileBytes(strDir + "/" + strOutput)))
            << strRun << ": " << strOutput << " is not made from " << output.lpszSource;
    }
    for (const auto& [strPath, state] : Tree(strDir)) {
        if (fs::path(strPath).filename() != COutputRecord::kFileName) {
            EXPECT_EQ(1u, expected.count(strPath)) << strRun << ": " << strPath << " is there";
        }
    }
}

TEST_P(OwnOutputs, EveryFileHoldsWhatItMustAfterEveryRun) {
    const LibraryCase& c = GetParam();
    for (const char* lpszRoot : kRoots) {
        const std::string strRoot = lpszRoot;
        SCOPED_TRACE(strRoot == "lib" ? "in place" : "into an output folder");
        CTempDir dir;
        std::map<std::string, Bytes> userFiles;
        for (const FileCase& file : c.files) {
            userFiles[file.lpszPath] = BytesOf(file);
            fs::create_directories(fs::path(dir.Path(file.lpszPath)).parent_path());
            WriteFileBytes(dir.Path(file.lpszPath), userFiles[file.lpszPath]);
        }
        std::vector<std::string> convert = {"convert", "--to", "all", "-j", "1", "lib"};
        if (strRoot != "lib") {
            convert.insert(convert.end() - 1, {"-o", strRoot});
        }
        auto run = [&](std::vector<std::string> extra, const char* lpszRun) {
            std::vector<std::string> args = convert;
            args.insert(args.begin() + 1, extra.begin(), extra.end());
            const CToolResult result = RunTool(args, dir.Path());
            EXPECT_EQ(kSuccess, result.m_nStatus) << lpszRun << result.m_strOut << result.m_strErr;
            return result;
        };

        const std::string strRecord = strRoot + "/" + COutputRecord::kFileName;
        if (c.nBefore == kConvertInPlace) {
            ASSERT_EQ(kSuccess, RunTool({"convert", "--to", "vxa", "lib"}, dir.Path()).m_nStatus);
            for (const auto& [strPath, state] : Tree(dir.Path())) {
                if (fs::path(strPath).filename() != COutputRecord::kFileName) {
                    userFiles[strPath] = state.bytes;
                }
            }
        }
        if (c.nBefore == kRecordFromElsewhere) {
            // The same names in another tree, converted there, and its record brought here.
            CTempDir elsewhere;
            fs::create_directories(elsewhere.Path("lib"));
            WriteFileBytes(elsewhere.Path("lib/X.vxb"), ReadFileBytes(ExamplePath(kStage)));
            ASSERT_EQ(kSuccess, RunTool(convert, elsewhere.Path()).m_nStatus);
            fs::create_directories(dir.Path(lpszRoot));
            fs::copy_file(elsewhere.Path(strRecord.c_str()), dir.Path(strRecord.c_str()));
        }
        const std::vector<OutputCase>& later = c.later.empty() ? c.first : c.later;
        const std::vector<OutputCase>& fromOnward = c.fromOnward.empty() ? later : c.fromOnward;
        run({}, "the first run");
        ExpectTree(dir.Path(), userFiles, c.first, strRoot, "the first run");
        for (const FileCase& file : c.changed) {
            const std::string strPath = Placed(file.lpszPath, strRoot);
            userFiles[strPath] = BytesOf(file);
            WriteFileBytes(dir.Path(strPath.c_str()), userFiles[strPath]);
        }
        if (c.nBefore == kDamagedRecord) {
            Bytes record = ReadFileBytes(dir.Path(strRecord.c_str()));
            record.resize(record.size() / 2);
            WriteFileBytes(dir.Path(strRecord.c_str()), record);
        }
        const CToolResult second = run({}, "the second run");
        ExpectTree(dir.Path(), userFiles, later, strRoot, "the second run");
        if (c.nBefore == kDamagedRecord) {
            // Said once, though the run reads it again before it writes it anew.
            const std::string strSaid = "presetconv: " + strRecord + ": is damaged";
            const std::size_t nFirst = second.m_strErr.find(strSaid);
            EXPECT_NE(nFirst, std::string::npos) << second.m_strErr;
            EXPECT_EQ(second.m_strErr.find(strSaid, nFirst + 1), std::string::npos)
                << second.m_strErr;
        }
        const auto beforeDry = Tree(dir.Path());
        run({"-n"}, "the dry run");
        EXPECT_TRUE(beforeDry == Tree(dir.Path())) << "the dry run wrote";
        run({"--force"}, "the forced run");
        ExpectTree(dir.Path(), userFiles, later, strRoot, "the forced run");
        run({"--from", c.lpszFrom, "--force"}, "the run with --from");
        ExpectTree(dir.Path(), userFiles, fromOnward, strRoot, "the run with --from");
        run({"--from", c.lpszFrom}, "the run with --from again");
        run({}, "the run after them");
        ExpectTree(dir.Path(), userFiles, fromOnward, strRoot, "the run after them");
        const auto before = Tree(dir.Path());
        const CToolResult last = run({}, "the last run");
        EXPECT_TRUE(before == Tree(dir.Path())) << "a run after a run wrote";
        const std::string strSummary = Lines(last.m_strOut).back();
        EXPECT_EQ(c.bUpToDate, strSummary.rfind("up to date: ", 0) == 0) << strSummary;
        EXPECT_EQ("", last.m_strErr);
    }
}

const LibraryCase kLibraries[] = {
    {"FourOriginalsInOneFolder",
     {{"lib/studio-hall.vxa", kStudio, nullptr},
      {"lib/stage-lead.vxb", kStage, nullptr},
      {"lib/ambient-pad.vxc", kAmbient, nullptr},
      {"lib/clean-chorus.vxd", kChorus, nullptr}},
     {},
     {{"ambient-pad.vxa", "lib/ambient-pad.vxc"},
      {"ambient-pad.vxb", "lib/ambient-pad.vxc"},
      {"ambient-pad.vxd", "lib/ambient-pad.vxc"},
      {"clean-chorus.vxa", "lib/clean-chorus.vxd"},
      {"clean-chorus.vxb", "lib/clean-chorus.vxd"},
      {"clean-chorus.vxc", "lib/clean-chorus.vxd"},
      {"stage-lead.vxa", "lib/stage-lead.vxb"},
      {"stage-lead.vxc", "lib/stage-lead.vxb"},
      {"stage-lead.vxd", "lib/stage-lead.vxb"},
      {"studio-hall.vxb", "lib/studio-hall.vxa"},
      {"studio-hall.vxc", "lib/studio-hall.vxa"},
      {"studio-hall.vxd", "lib/studio-hall.vxa"}},
     {},
     {},
     "vxa",
     true,
     kNothing},
    {"AnOriginalBesideACopyTheToolMade",
     {{"lib/X.vxb", kStage, nullptr}},
     {},
     {{"X.vxa", "lib/X.vxb", kIntoFolder}, {"X.vxc", "lib/X.vxb"}, {"X.vxd", "lib/X.vxb"}},
     {},
     {},
     "vxb",
     true,
     kConvertInPlace},
    {"ACopyAnotherProgramMade",
     {{"lib/X.vxb", kStage, nullptr}, {"lib/X.vxa", kStudio, nullptr}},
     {},
     {{"X.vxa", "lib/X.vxb", kIntoFolder}, {"X.vxb", "lib/X.vxa", kIntoFolder}},
     {},
     {{"X.vxa", "lib/X.vxb", kIntoFolder},
      {"X.vxb", "lib/X.vxa", kIntoFolder},
      {"X.vxc", "lib/X.vxb"},
      {"X.vxd", "lib/X.vxb"}},
     "vxb",
     false,
     kNothing},
    {"AnEndingThatNamesAnotherProduct",
     {{"lib/X.vxc", kStudio, nullptr}},
     {},
     {{"X.vxb", "lib/X.vxc"}, {"X.vxd", "lib/X.vxc"}, {"X.vxc", "lib/X.vxc", kIntoFolder}},
     {},
     {},
     "vxc",
     true,
     kNothing},
    {"EndingsInCapitals",
     {{"lib/Pad.VXC", kAmbient, nullptr}, {"lib/Hall.VXA", kStudio, nullptr}},
     {},
     {{"Hall.vxb", "lib/Hall.VXA"},
      {"Hall.vxc", "lib/Hall.VXA"},
      {"Hall.vxd", "lib/Hall.VXA"},
      {"Pad.vxa", "lib/Pad.VXC"},
      {"Pad.vxb", "lib/Pad.VXC"},
      {"Pad.vxd", "lib/Pad.VXC"}},
     {},
     {},
     "vxc",
     true,
     kNothing},
    {"ASourceEditedAfterTheFirstRun",
     {{"lib/X.vxa", kStudio, nullptr}},
     {{"lib/X.vxa", kStage, ".vxa"}},
     {{"X.vxb", "lib/X.vxa"}, {"X.vxc", "lib/X.vxa"}, {"X.vxd", "lib/X.vxa"}},
     {},
     {},
     "vxa",
     true,
     kNothing},
    {"AnOutputEditedByHand",
     {{"lib/X.vxa", kStudio, nullptr}},
     {{"@/X.vxb", kStage, nullptr}},
     {{"X.vxb", "lib/X.vxa"}, {"X.vxc", "lib/X.vxa"}, {"X.vxd", "lib/X.vxa"}},
     {},
     {},
     "vxa",
     false,
     kNothing},
    {"ADamagedRecord",
     {{"lib/X.vxa", kStudio, nullptr}},
     {},
     {{"X.vxb", "lib/X.vxa"}, {"X.vxc", "lib/X.vxa"}, {"X.vxd", "lib/X.vxa"}},
     {},
     {},
     "vxa",
     true,
     kDamagedRecord},
    {"ARecordFromAnotherTree",
     {{"lib/X.vxa", kStudio, nullptr}},
     {},
     {{"X.vxb", "lib/X.vxa"}, {"X.vxc", "lib/X.vxa"}, {"X.vxd", "lib/X.vxa"}},
     {},
     {},
     "vxa",
     true,
     kRecordFromElsewhere},
};

INSTANTIATE_TEST_SUITE_P(Libraries, OwnOutputs, ::testing::ValuesIn(kLibraries),
                         [](const ::testing::TestParamInfo<LibraryCase>& info) {
                             return std::string(info.param.lpszName);
                         });
} // namespace

namespace {
// A library of some folders of presets, converted in place.
void MakeLibrary(const std::string& strRoot, int nFolders, int nPresets) {
    const char* const kExamples[] = {kStudio, kStage, kAmbient, kChorus};
    for (int f = 0; f < nFolders; ++f) {
        const std::string strFolder = strRoot + "/lib/bank " + std::to_string(f);
        fs::create_directories(strFolder);
        for (int p = 0; p < nPresets; ++p) {
            const char* lpszExample = kExamples[p % 4];
            WriteFileBytes(strFolder + "/p" + std::to_string(p) +
                               fs::path(lpszExample).extension().string(),
                           ReadFileBytes(ExamplePath(lpszExample)));
        }
    }
}

// Each record below the folder whole, and every output it names there.
void ExpectRecordsWhole(const std::string& strFolder, std::size_t nOutputs) {
    std::size_t nNamed = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(strFolder)) {
        if (entry.path().filename() != COutputRecord::kFileName) {
            continue;
        }
        const Bytes bytes = ReadFileBytes(entry.path().string());
        COutputRecord record;
        ASSERT_EQ(COutputRecord::kRead, record.Read(std::string(bytes.begin(), bytes.end()), 0))
            << entry.path();
        for (const fs::directory_entry& file : fs::directory_iterator(entry.path().parent_path())) {
            nNamed += record.Find(file.path().filename().string()) != nullptr ? 1 : 0;
        }
    }
    EXPECT_EQ(nOutputs, nNamed);
}
} // namespace

// Two runs at once over one library: each record stays whole, and the next run is up to date.
TEST(OwnOutputsAtOnce, TwoRunsOverOneLibraryKeepItsRecordsWhole) {
    constexpr int kFolders = 4;
    constexpr int kPresets = 40;
    CTempDir dir;
    MakeLibrary(dir.Path(), kFolders, kPresets);
    const std::vector<std::string> args = {"convert", "--to", "all", "-j", "2", "lib"};
    const pid_t first = StartTool(args, "PRESETCONV_UNUSED", 0, "1", dir.Path());
    const pid_t second = StartTool(args, "PRESETCONV_UNUSED", 0, "1", dir.Path());
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(kSuccess, WaitForStatus(first));
    EXPECT_EQ(kSuccess, WaitForStatus(second));
    const CToolResult next = RunTool(args, dir.Path());
    EXPECT_EQ("up to date: every output exists (480 outputs of 160 presets)",
              Lines(next.m_strOut).back())
        << next.m_strOut << next.m_strErr;
    ExpectRecordsWhole(dir.Path("lib"), 3 * kFolders * kPresets);
}

// A library copied elsewhere, every file new there, keeps what its record says: its copies are
// no sources, its outputs up to date, and after one run that learns their new stamps the next
// writes nothing.
TEST(OwnOutputsAtOnce, ALibraryCopiedElsewhereKeepsItsRecord) {
    CTempDir dir;
    MakeLibrary(dir.Path(), 2, 8);
    const std::vector<std::string> args = {"convert", "--to", "all", "lib"};
    ASSERT_EQ(kSuccess, RunTool(args, dir.Path()).m_nStatus);
    CTempDir elsewhere;
    fs::copy(dir.Path("lib"), elsewhere.Path("moved lib"), fs::copy_options::recursive);
    const std::vector<std::string> moved = {"convert", "--to", "all", "moved lib"};
    const CToolResult again = RunTool(moved, elsewhere.Path());
    EXPECT_EQ("up to date: every output exists (48 outputs of 16 presets)",
              Lines(again.m_strOut).back())
        << again.m_strOut << again.m_strErr;
    const auto before = Tree(elsewhere.Path());
    RunTool(moved, elsewhere.Path());
    EXPECT_TRUE(before == Tree(elsewhere.Path())) << "a run after a run wrote";
    ExpectRecordsWhole(elsewhere.Path("moved lib"), 48);
}

// A record lost is made again by the next run, which finds the outputs up to date by their
// bytes and names each of them, so that the run after it trusts them by their stamps.
TEST(OwnOutputsAtOnce, ALostRecordIsMadeAgainByTheNextRun) {
    CTempDir dir;
    MakeLibrary(dir.Path(), 2, 8);
    const std::vector<std::string> args = {"convert", "--to", "all", "-o", "out", "lib"};
    ASSERT_EQ(kSuccess, RunTool(args, dir.Path()).m_nStatus);
    for (const char* lpszFolder : {"out/bank 0", "out/bank 1"}) {
        ASSERT_TRUE(fs::remove(dir.Path(lpszFolder) + "/" + COutputRecord::kFileName));
    }
    const CToolResult again = RunTool(args, dir.Path());
    EXPECT_EQ("up to date: every output exists (48 outputs of 16 presets)",
              Lines(again.m_strOut).back())
        << again.m_strOut << again.m_strErr;
    ExpectRecordsWhole(dir.Path("out"), 48);
}

namespace {
// The record's text as a tool of format 1 wrote it: no line names its source's stamp.
std::string AsFormatOne(const std::string& strText) {
    constexpr std::size_t kFormatOneFields = 9;
    std::string strOld;
    for (const std::string& strLine : Lines(strText)) {
        if (strLine.rfind("end\t", 0) == 0) {
            break;
        }
        std::size_t nAt = 0;
        for (std::size_t n = 0; n < kFormatOneFields && nAt != std::string::npos; ++n) {
            nAt = strLine.find('\t', nAt + (n == 0 ? 0 : 1));
        }
        strOld += strLine.substr(0, nAt) + "\n";
    }
    strOld.replace(strOld.find("format 2"), 8, "format 1");
    return strOld + "end\t" + CDigest(strOld).Text() + "\n";
}
} // namespace

// A source whose stamp the record keeps is taken by it without being read only while that stamp
// vouches for it: the same size, time and file as it was read, and a time before the record was
// written, since a change in the tick the record was written cannot show in its time. Anything
// else, and a record of format 1 that keeps no stamp, has the source read: an edit is made again,
// a source touched or a record of format 1 is up to date, and the record learns its stamp.
TEST(OwnOutputsAtOnce, ASourceIsTakenByItsStampOnlyWhileTheRecordVouchesForIt) {
    enum Change { kNone, kTouched, kEditedInTheRecordsTick, kReplaced, kRecordOfFormatOne };
    const struct {
        const char* lpszWhat;
        Change nChange;
        bool bUpdated; // the second run makes the outputs again
    } cases[] = {
        {"unchanged", kNone, false},
        {"touched, its bytes the same", kTouched, false},
        {"edited keeping its size and time, changed in the tick of the record",
         kEditedInTheRecordsTick, true},
        {"replaced by another file of its name, size and time", kReplaced, true},
        {"with a record of format 1", kRecordOfFormatOne, false},
    };
    CPresetSpec edited = Preset56();
    edited.m_strName[0] = 'f'; // another preset of the same size
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lpszWhat);
        CTempDir dir;
        fs::create_directories(dir.Path("lib"));
        const std::string strSource = dir.Path("lib/X.vxa");
        WritePreset(strSource, Preset56());
        if (c.nChange == kEditedInTheRecordsTick) {
            // As late as the record: no stamp of it can vouch for its bytes.
            fs::last_write_time(strSource,
                                fs::file_time_type::clock::now() + std::chrono::hours(1));
        }
        const fs::file_time_type time = fs::last_write_time(strSource);
        const std::vector<std::string> args = {"convert", "--to", "all", "-j",
                                               "1",       "-o",   "out", "lib"};
        ASSERT_EQ(kSuccess, RunTool(args, dir.Path()).m_nStatus);
        const std::string strRecord = dir.Path("out") + "/" + COutputRecord::kFileName;
        const Bytes record = ReadFileBytes(strRecord);
        switch (c.nChange) {
        case kTouched:
            fs::last_write_time(strSource, time + std::chrono::minutes(1));
            break;
        case kEditedInTheRecordsTick:
            WritePreset(strSource, edited);
            fs::last_write_time(strSource, time);
            break;
        case kReplaced:
            WritePreset(dir.Path("lib/X.new"), edited);
            fs::last_write_time(dir.Path("lib/X.new"), time);
            fs::rename(dir.Path("lib/X.new"), strSource);
            break;
        case kRecordOfFormatOne: {
            const std::string strOld = AsFormatOne(std::string(record.begin(), record.end()));
            WriteFileBytes(strRecord, Bytes(strOld.begin(), strOld.end()));
            break;
        }
        case kNone:
            break;
        }
        // Written a while after its outputs, whose stamps then vouch for them.
        fs::last_write_time(strRecord, fs::file_time_type::clock::now() + std::chrono::minutes(10));
        const CToolResult second = RunTool(args, dir.Path());
        EXPECT_EQ(kSuccess, second.m_nStatus);
        EXPECT_EQ("", second.m_strErr);
        EXPECT_EQ(c.bUpdated, second.m_strOut.find("out/X.vxb: updated") != std::string::npos)
            << second.m_strOut;
        for (const char* lpszEnding : {".vxb", ".vxc", ".vxd"}) {
            EXPECT_TRUE(SameBytes(LibraryCopy(strSource, lpszEnding),
                                  ReadFileBytes(dir.Path("out/X") + lpszEnding)))
                << lpszEnding;
        }
        const Bytes after = ReadFileBytes(strRecord);
        COutputRecord read;
        ASSERT_EQ(COutputRecord::kRead, read.Read(std::string(after.begin(), after.end()), 0));
        ASSERT_NE(nullptr, read.Find("X.vxb"));
        EXPECT_TRUE(read.Find("X.vxb")->HasSourceStamp());
    }
}

// Another program's file of the record's name, or a newer tool's record, is said, taken for no
// record and never replaced; the outputs still count as the tool's by their bytes.
TEST(OwnOutputsAtOnce, ARecordNotOfThisToolIsLeftAsItIs) {
    const struct {
        const char* lpszText;
        const char* lpszProblem;
    } cases[] = {
        {"[window]\nwidth=3\n", "is not presetconv's, so it is left as it is"},
        {"presetconv output record, format 7\n",
         "was written by a newer presetconv (format 7), so it is left as it is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lpszText);
        CTempDir dir;
        MakeLibrary(dir.Path(), 1, 4);
        fs::create_directories(dir.Path("out/bank 0"));
        const std::string strRecord = dir.Path("out/bank 0") + "/" + COutputRecord::kFileName;
        WriteFileBytes(strRecord, Bytes(c.lpszText, c.lpszText + std::strlen(c.lpszText)));
        const std::string strSaid = "presetconv: out/bank 0/" +
                                    std::string(COutputRecord::kFileName) + ": " + c.lpszProblem +
                                    "; its outputs count as files presetconv did not make";
        const std::vector<std::string> args = {"convert", "--to", "all", "-o", "out", "lib"};
        const CToolResult first = RunTool(args, dir.Path());
        EXPECT_EQ(kSuccess, first.m_nStatus);
        EXPECT_EQ(strSaid + "\n", first.m_strErr);
        const CToolResult second = RunTool(args, dir.Path());
        EXPECT_EQ(strSaid + "\n", second.m_strErr);
        EXPECT_EQ("up to date: every output exists (12 outputs of 4 presets)",
                  Lines(second.m_strOut).back());
        EXPECT_TRUE(SameBytes(Bytes(c.lpszText, c.lpszText + std::strlen(c.lpszText)),
                              ReadFileBytes(strRecord)));
    }
}
