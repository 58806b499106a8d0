// The C API's plan of a run against the tool's run over the same files in a folder: every
// output's decision, text and line the same, in the same order.

#include "ToolRunner.h"
#include "support/DriverFixture.h"
#include "support/TestFiles.h"

#include "presetconv.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
// One output: its path, "written", "skipped" or "failed", the text, and the line the tool
// reports of it.
using Decision = std::vector<std::string>;

// The failures after the others, each in its order: the tool tells them on a stream of their own.
std::vector<Decision> FailuresLast(std::vector<Decision> decisions) {
    // A stable partition keeps the order inside both groups: failed A, written B, failed C becomes
    // B, A, C. Both plans go through this before they are compared, so where a failure stood among
    // the other decisions doesn't count.
    std::stable_partition(decisions.begin(), decisions.end(),
                          [](const Decision& decision) { return decision[1] != "failed"; });
    return decisions;
}

// One file to lay out before the run. It is either made by the tool from the example or copied
// byte for byte, with damage if asked for.
struct tagFILE {
    const char* lpszPath;    // in the run's folder
    const char* lpszExample; // the example it is a copy of
    bool bConverted;         // the tool's copy of the example, not the example
    // Null writes the example's bytes unchanged. It is not looked at when bConverted is set.
    Bytes (*pfnDamage)(Bytes);
};

// The files are all that lies in the case's folder, while run can narrow what is converted. Paths
// in both are relative to that folder and get the case's name put in front later.
struct tagCASE {
    const char* lpszName;
    std::vector<tagFILE> files;
    std::vector<std::string> run; // the presets the run is given; empty: the folder
};

Bytes CutShort(Bytes bytes) {
    // Whole-number halving, so 1001 bytes leave the first 500.
    bytes.resize(bytes.size() / 2);
    return bytes;
}

// The decisions a report's lines tell, one per output, per preset that cannot be read and per
// record that cannot be used: a written output's is "written", an updated one's too.
std::vector<Decision> Decisions(const std::string& strReport) {
    const std::regex skipped("^(?:.+ -> )?(.+?): (skipped): (.+)$");
    const std::regex written("^.+ -> (.+?): (?:written|updated), (for .+)$");
    const std::regex failed("^presetconv: (.+?): (.+)$");
    std::vector<Decision> decisions;
    std::istringstream report(strReport);
    std::smatch match;
    for (std::string strLine; std::getline(report, strLine);) {
        if (std::regex_match(strLine, match, skipped)) {
            decisions.push_back({match[1], match[2], match[3], strLine});
        } else if (std::regex_match(strLine, match, written)) {
            decisions.push_back({match[1], "written", match[2], strLine});
        } else if (std::regex_match(strLine, match, failed)) {
            decisions.push_back({match[1], "failed", match[2], strLine});
        }
    }
    return decisions;
}

// The tool's report of a run in the folder, one decision per output and per preset that cannot
// be read.
std::vector<Decision> ToolPlan(const std::string& strFolder, std::vector<std::string> args) {
    args.insert(args.begin(), {"convert", "--to", "all", "-j", "1"});
    const CToolResult result = RunProgram(ToolPath(), args, strFolder);
    return Decisions(result.m_strOut + result.m_strErr);
}

// The C API's plan of the run's presets, the folder's other files said to be there; with
// bRecorded, each with its bytes, and the plan given the record of every folder that has one,
// whose problems come first.
std::vector<Decision> ApiPlan(const std::string& strFolder, const std::vector<std::string>& paths,
                              const std::vector<std::string>& run, bool bRecorded = false) {
    presetconv_plan* pPlan = nullptr;
    EXPECT_EQ(presetconv_plan_new(&pPlan, nullptr), PRESETCONV_OK);
    std::vector<Decision> decisions;
    std::set<std::string> folders;
    for (const std::string& strPath : paths) {
        const std::string strIn = std::filesystem::path(strPath).parent_path().generic_string();
        const std::string strRecord = strFolder + "/" + strIn + "/" + PRESETCONV_RECORD_NAME;
        if (bRecorded && folders.insert(strIn).second && std::filesystem::exists(strRecord)) {
            const Bytes record = ReadFileBytes(strRecord);
            char* pProblem = nullptr;
            EXPECT_EQ(presetconv_plan_record(pPlan, strIn.c_str(), record.data(), record.size(),
                                             &pProblem, nullptr),
                      PRESETCONV_OK);
            if (pProblem != nullptr) {
                const std::vector<Decision> problem = Decisions(pProblem);
                EXPECT_EQ(problem.size(), 1u) << pProblem;
                decisions.insert(decisions.end(), problem.begin(), problem.end());
            }
            presetconv_free(pProblem);
        }
    }
    for (const std::string& strPath : paths) {
        const bool bInRun = std::any_of(run.begin(), run.end(), [&](const std::string& strRun) {
            return strPath == strRun || strPath.rfind(strRun + "/", 0) == 0;
        });
        const Bytes bytes = ReadFileBytes(strFolder + "/" + strPath);
        if (bInRun) {
            EXPECT_EQ(presetconv_plan_add(pPlan, strPath.c_str(), bytes.data(), bytes.size(), "all",
                                          nullptr),
                      PRESETCONV_OK);
        } else if (bRecorded) {
            EXPECT_EQ(presetconv_plan_exists_with(pPlan, strPath.c_str(), bytes.data(),
                                                  bytes.size(), nullptr),
                      PRESETCONV_OK);
        } else {
            EXPECT_EQ(presetconv_plan_exists(pPlan, strPath.c_str(), nullptr), PRESETCONV_OK);
        }
    }
    char* pJson = nullptr;
    EXPECT_EQ(presetconv_plan_decide(pPlan, &pJson, nullptr), PRESETCONV_OK);
    const nlohmann::json plan = nlohmann::json::parse(pJson);
    presetconv_free(pJson);
    presetconv_free(pPlan);
    for (const nlohmann::json& preset : plan) {
        if (preset.contains("error")) {
            const std::string strPath = preset["path"];
            const std::string strError = preset["error"];
            decisions.push_back(
                {strPath, "failed", strError, "presetconv: " + strPath + ": " + strError});
        }
        for (const nlohmann::json& output : preset.value("outputs", nlohmann::json::array())) {
            const std::string strLine = output["line"];
            EXPECT_EQ(output.value("updated", false),
                      strLine.find(": updated, ") != std::string::npos)
                << strLine;
            decisions.push_back({output["path"], output["status"], output["text"], strLine});
        }
    }
    return decisions;
}

TEST(CApiPlanTest, DecidesAsTheToolDoesOnAFolder) {
    // The tool knows its own copies among the presets it reads by its record of them, which the
    // C API's plan is not given: the presets of one sound here are each an original.
    const std::vector<tagCASE> cases = {
        {"two-originals",
         {{"Pad.vxc", "ambient-pad.vxc", false, nullptr},
          {"Pad.vxb", "stage-lead.vxb", false, nullptr}},
         {}},
        {"one-stem-twice",
         {{"Lead.vxa", "studio-hall.vxa", false, nullptr},
          {"Lead.vxd", "clean-chorus.vxd", false, nullptr}},
         {}},
        {"stem-in-two-folders",
         {{"x/Hall.vxa", "studio-hall.vxa", false, nullptr},
          {"y/Hall.vxb", "stage-lead.vxb", false, nullptr}},
         {}},
        {"outputs-there-and-a-damaged-preset",
         {{"Pad.vxc", "ambient-pad.vxc", false, nullptr},
          {"Pad.vxb", "ambient-pad.vxc", true, nullptr},
          {"Cut.vxa", "studio-hall.vxa", false, CutShort}},
         {"Pad.vxc", "Cut.vxa"}},
    };
    for (const tagCASE& plan : cases) {
        SCOPED_TRACE(plan.lpszName);
        CTempDir work;
        const std::string strName = plan.lpszName;
        const std::string strFolder = work.Path() + "/" + strName;
        std::vector<std::string> paths;
        for (const tagFILE& file : plan.files) {
            const std::string strPath = strFolder + "/" + file.lpszPath;
            std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
            if (file.bConverted) {
                ASSERT_EQ(RunTool({ExamplePath(file.lpszExample), strPath}).m_nStatus, 0);
            } else {
                const Bytes bytes = ReadFileBytes(ExamplePath(file.lpszExample));
                WriteFileBytes(strPath, file.pfnDamage != nullptr ? file.pfnDamage(bytes) : bytes);
            }
            paths.push_back(strName + "/" + file.lpszPath);
        }
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> run = {strName};
        if (!plan.run.empty()) {
            run.clear();
            for (const std::string& strPath : plan.run) {
                run.push_back(strName + "/" + strPath);
            }
        }
        const std::vector<Decision> tool = ToolPlan(work.Path(), run);
        EXPECT_FALSE(tool.empty());
        EXPECT_EQ(FailuresLast(ApiPlan(work.Path(), paths, run)), FailuresLast(tool));
    }
}

// What is done to a library between the tool's first run over it and the second.
void NothingDone(const std::string&) {}

void SourceEdited(const std::string& strFolder) {
    // Another sound of the same product, as the tool makes one.
    ASSERT_EQ(RunTool({ExamplePath("studio-hall.vxa"), strFolder + "/Pad.vxc"}).m_nStatus, 0);
}

void OutputEditedByHand(const std::string& strFolder) {
    WriteFileBytes(strFolder + "/Pad.vxb", ReadFileBytes(ExamplePath("stage-lead.vxb")));
}

// The record's text with one digit of its first output's digest changed: its check fails.
void RecordDamaged(const std::string& strFolder) {
    const std::string strRecord = strFolder + "/" + PRESETCONV_RECORD_NAME;
    std::string strText = ReadText(strRecord);
    const std::size_t nLine = strText.find("\noutput\t");
    ASSERT_NE(nLine, std::string::npos) << strText;
    const std::size_t nDigit =
        strText.find_last_of("0123456789abcdef", strText.find('\n', nLine + 1));
    strText[nDigit] = strText[nDigit] == '0' ? '1' : '0';
    WriteFileBytes(strRecord, Bytes(strText.begin(), strText.end()));
}

void RecordOfAnotherProgram(const std::string& strFolder) {
    const std::string strText = "notes of another program\n";
    WriteFileBytes(strFolder + "/" + PRESETCONV_RECORD_NAME, Bytes(strText.begin(), strText.end()));
}

void RecordOfANewerTool(const std::string& strFolder) {
    const std::string strRecord = strFolder + "/" + PRESETCONV_RECORD_NAME;
    std::string strText = ReadText(strRecord);
    strText.replace(strText.find("format 2"), 8, "format 3");
    WriteFileBytes(strRecord, Bytes(strText.begin(), strText.end()));
}

// After the tool has run over a folder and written its outputs and their record, the C API's plan
// given the folder's files and its record decides every output as the tool's next run does,
// with the same texts and lines, and tells a record it cannot use in the tool's words.
TEST(CApiPlanTest, DecidesByTheRecordAsTheToolDoes) {
    const struct {
        const char* lpszName;
        std::vector<std::pair<const char*, const char*>> originals; // path, example
        void (*pfnChange)(const std::string& strFolder);
        std::vector<std::string> run; // what the second run is given; empty: the folder
    } cases[] = {
        {"an-original-beside-its-copies", {{"Pad.vxc", "ambient-pad.vxc"}}, NothingDone, {}},
        {"copies-in-two-folders",
         {{"Pad.vxc", "ambient-pad.vxc"}, {"live/Lead.vxb", "stage-lead.vxb"}},
         NothingDone,
         {}},
        {"a-source-edited-after-the-run", {{"Pad.vxc", "ambient-pad.vxc"}}, SourceEdited, {}},
        {"an-output-edited-by-hand", {{"Pad.vxc", "ambient-pad.vxc"}}, OutputEditedByHand, {}},
        {"an-output-edited-by-hand-beside-a-source-named",
         {{"Pad.vxc", "ambient-pad.vxc"}},
         OutputEditedByHand,
         {"Pad.vxc"}},
        {"a-damaged-record", {{"Pad.vxc", "ambient-pad.vxc"}}, RecordDamaged, {}},
        {"a-newer-tools-record", {{"Pad.vxc", "ambient-pad.vxc"}}, RecordOfANewerTool, {}},
        {"another-programs-file-of-the-records-name",
         {{"Pad.vxc", "ambient-pad.vxc"}},
         RecordOfAnotherProgram,
         {}},
    };
    for (const auto& library : cases) {
        SCOPED_TRACE(library.lpszName);
        CTempDir work;
        const std::string strName = library.lpszName;
        const std::string strFolder = work.Path() + "/" + strName;
        for (const auto& [lpszPath, lpszExample] : library.originals) {
            const std::string strPath = strFolder + "/" + lpszPath;
            std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
            WriteFileBytes(strPath, ReadFileBytes(ExamplePath(lpszExample)));
        }
        ASSERT_EQ(RunProgram(ToolPath(), {"convert", "--to", "all", "-q", strName}, work.Path())
                      .m_nStatus,
                  0);
        library.pfnChange(strFolder);
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(strFolder)) {
            int nKind = PRESETCONV_NAME_OTHER;
            ASSERT_EQ(presetconv_name_kind(entry.path().filename().c_str(),
                                           entry.is_directory() ? 1 : 0, &nKind, nullptr),
                      PRESETCONV_OK);
            if (nKind == PRESETCONV_NAME_PRESET) {
                paths.push_back(
                    std::filesystem::relative(entry.path(), work.Path()).generic_string());
            }
        }
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> run = {strName};
        if (!library.run.empty()) {
            run.clear();
            for (const std::string& strPath : library.run) {
                run.push_back(strName + "/" + strPath);
            }
        }
        // Planned on the files as the tool's run finds them, before it writes.
        const std::vector<Decision> api = ApiPlan(work.Path(), paths, run, true);
        const std::vector<Decision> tool = ToolPlan(work.Path(), run);
        EXPECT_FALSE(tool.empty());
        EXPECT_EQ(FailuresLast(api), FailuresLast(tool));
    }
}

TEST(CApiPlanTest, RefusesBadArguments) {
    presetconv_plan* pPlan = nullptr;
    ASSERT_EQ(presetconv_plan_new(&pPlan, nullptr), PRESETCONV_OK);
    char* pJson = nullptr;
    const struct {
        std::function<int(presetconv_error**)> call;
        const char* lpszText;
    } calls[] = {
        {[](presetconv_error** ppError) { return presetconv_plan_new(nullptr, ppError); },
         "plan is NULL"},
        {[](presetconv_error** ppError) {
             return presetconv_plan_add(nullptr, "a.vxa", "", 0, "all", ppError);
         },
         "plan is NULL"},
        {[&](presetconv_error** ppError) {
             return presetconv_plan_add(pPlan, nullptr, "", 0, "all", ppError);
         },
         "name is NULL"},
        {[&](presetconv_error** ppError) {
             return presetconv_plan_add(pPlan, "a.vxa", nullptr, 1, "all", ppError);
         },
         "bytes is NULL"},
        {[&](presetconv_error** ppError) {
             return presetconv_plan_exists(pPlan, nullptr, ppError);
         },
         "name is NULL"},
        {[&](presetconv_error** ppError) {
             return presetconv_plan_exists_with(pPlan, nullptr, "", 0, ppError);
         },
         "name is NULL"},
        {[&](presetconv_error** ppError) {
             return presetconv_plan_exists_with(pPlan, "a.vxb", nullptr, 1, ppError);
         },
         "bytes is NULL"},
        {[&](presetconv_error** ppError) {
             return presetconv_plan_record(nullptr, "", "", 0, nullptr, ppError);
         },
         "plan is NULL"},
        {[&](presetconv_error** ppError) {
             return presetconv_plan_record(pPlan, nullptr, "", 0, nullptr, ppError);
         },
         "folder is NULL"},
        {[&](presetconv_error** ppError) {
             return presetconv_plan_record(pPlan, "", nullptr, 1, nullptr, ppError);
         },
         "bytes is NULL"},
        {[&](presetconv_error** ppError) {
             return presetconv_plan_decide(nullptr, &pJson, ppError);
         },
         "plan is NULL"},
        {[&](presetconv_error** ppError) {
             return presetconv_plan_decide(pPlan, nullptr, ppError);
         },
         "json is NULL"},
    };
    for (const auto& call : calls) {
        presetconv_error* pError = nullptr;
        EXPECT_EQ(call.call(&pError), PRESETCONV_E_ARGUMENT) << call.lpszText;
        ASSERT_NE(pError, nullptr);
        EXPECT_STREQ(pError->text, call.lpszText);
        presetconv_free(pError);
    }
    // Nothing was added by the refused calls; unknown products are the preset's decision.
    ASSERT_EQ(presetconv_plan_add(pPlan, "a.vxa", "", 0, "vxz", nullptr), PRESETCONV_OK);
    ASSERT_EQ(presetconv_plan_decide(pPlan, &pJson, nullptr), PRESETCONV_OK);
    const nlohmann::json plan = nlohmann::json::parse(pJson);
    ASSERT_EQ(plan.size(), 1U);
    EXPECT_EQ(plan[0]["path"], "a.vxa");
    EXPECT_FALSE(plan[0]["error"].get<std::string>().empty());
    presetconv_free(pJson);
    presetconv_free(pPlan);
}
} // namespace

// Which files of a folder are presets, and the note of what macOS left there, as the tool takes
// them: the C API's kinds of each name give the presets the tool reads, and its note the tool's.
TEST(CApiPlanTest, TakesAFoldersFilesAsTheToolDoes) {
    CTempDir work;
    const std::string strFolder = work.Path() + "/Shelf";
    const Bytes preset = ReadFileBytes(ExamplePath("studio-hall.vxa"));
    for (const char* lpszPath :
         {"Pad.vxa", "LEAD.VXB", ".vxa", "._Pad.vxa", "._notes.txt", "notes.txt", ".DS_Store",
          "__MACOSX/._Pad.vxa", "Live/Hall.vxd", "Live/._Hall.vxd"}) {
        const std::filesystem::path path = std::filesystem::path(strFolder) / lpszPath;
        std::filesystem::create_directories(path.parent_path());
        WriteFileBytes(path.string(), preset);
    }
    const CToolResult result =
        RunProgram(ToolPath(), {"convert", "--to", "all", "-j", "1", "-n", "Shelf"}, work.Path());
    std::set<std::string> toolPresets;
    std::string strToolNote;
    std::istringstream report(result.m_strOut);
    for (std::string strLine; std::getline(report, strLine);) {
        if (strLine.rfind("passed over ", 0) == 0) {
            strToolNote = strLine;
        } else if (const std::size_t nArrow = strLine.find(" -> "); nArrow != std::string::npos) {
            toolPresets.insert(strLine.substr(0, nArrow));
        }
    }
    std::set<std::string> apiPresets;
    int nFiles = 0;
    int nFolders = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(strFolder);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const bool bFolder = it->is_directory();
        int nKind = -1;
        ASSERT_EQ(
            presetconv_name_kind(it->path().filename().c_str(), bFolder ? 1 : 0, &nKind, nullptr),
            PRESETCONV_OK);
        if (nKind == PRESETCONV_NAME_MAC_METADATA) {
            ++(bFolder ? nFolders : nFiles);
            if (bFolder) {
                it.disable_recursion_pending(); // what it holds is passed over with it
            }
        } else if (nKind == PRESETCONV_NAME_PRESET) {
            apiPresets.insert("Shelf/" +
                              std::filesystem::relative(it->path(), strFolder).generic_string());
        }
    }
    EXPECT_EQ(apiPresets, toolPresets) << result.m_strOut;
    EXPECT_EQ(apiPresets.size(), 3u);
    char* pNote = nullptr;
    ASSERT_EQ(presetconv_passed_over(nFiles, nFolders, &pNote, nullptr), PRESETCONV_OK);
    EXPECT_EQ(pNote, strToolNote);
    presetconv_free(pNote);
    ASSERT_EQ(presetconv_passed_over(0, 0, &pNote, nullptr), PRESETCONV_OK);
    EXPECT_STREQ(pNote, "");
    presetconv_free(pNote);

    // What the calls refuse.
    int nKind = 0;
    presetconv_error* pError = nullptr;
    EXPECT_EQ(presetconv_name_kind(nullptr, 0, &nKind, &pError), PRESETCONV_E_ARGUMENT);
    presetconv_free(pError);
    EXPECT_EQ(presetconv_name_kind("Pad.vxa", 0, nullptr, nullptr), PRESETCONV_E_ARGUMENT);
    EXPECT_EQ(presetconv_passed_over(-1, 0, &pNote, nullptr), PRESETCONV_E_ARGUMENT);
    EXPECT_EQ(pNote, nullptr);
    EXPECT_EQ(presetconv_passed_over(1, 1, nullptr, nullptr), PRESETCONV_E_ARGUMENT);
}
