// presetconv explain --json and --svg: the explanation as a document and as a picture, which
// must tell what the text tells, and the pictures' files.

#include "ToolExpect.h"
#include "ToolFixtures.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// The statuses the tests below expect. A run that ends with 1 may still print all it could work
// out, as the tests of refusals and of an unwritable picture check; 2 is expected where the
// command itself is turned down, such as a picture aimed at its own source.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsage = 2;

// Every fixture the text's tests work out by hand, each to every other product, in the three
// forms: the document and the pictures must tell, box for box and line for line, what the text
// tells.
TEST(ExplainForms, TellWhatTheTextTells) {
    CTempDir folder;
    const std::string strPresets = folder.Path("presets");
    fs::create_directories(strPresets);
    // Each fixture is held as a function and built only when it is written. The file names must
    // stay distinct, since all of them land in the one folder that both runs below read.
    const std::pair<const char*, CPresetSpec (*)()> fixtures[] = {
        {"a56.vxa", Preset56},
        {"a58.vxd", Preset58},
        {"b57.vxb", Preset57},
        {"merging.vxb", Preset57Merging},
        {"c5a.vxc", Preset5A},
        {"splitting.vxc", Preset5ASplitting},
        {"refusing.vxc", Preset5ARefusing},
        {"unknown.vxa", PresetOfUnknownProduct}};
    for (const auto& fixture : fixtures) {
        WritePreset(strPresets + "/" + fixture.first, fixture.second());
    }
    const std::string strDocument = folder.Path("document.json");
    const std::string strText = folder.Path("text.txt");
    const CToolResult document = RunProgramTo(
        ToolPath(),
        {"explain", "--to", "all", "--json", "--svg", folder.Path("pictures"), strPresets},
        std::string(), strDocument);
    // A conversion refused under "--to all" does not count as a failure: merging.vxb cannot become
    // 0x56, as TellsRefusalsAndFilesItCannotRead shows, yet the status here must be 0.
    ASSERT_EQ(kSuccess, document.m_nStatus) << document.m_strErr;
    // The same folder and targets as the run above, so that the two outputs describe the same
    // conversions and can be compared entry for entry.
    const CToolResult text =
        RunProgramTo(ToolPath(), {"explain", "--to", "all", strPresets}, std::string(), strText);
    ASSERT_EQ(kSuccess, text.m_nStatus) << text.m_strErr;
    std::string strComplaint;
    // The check fills strComplaint before the message is streamed, so a failure prints what
    // differed.
    EXPECT_TRUE(ExplanationsHold(strDocument, strText, strComplaint)) << strComplaint;
}

// What the rules make of the fixtures, in the document's own terms.
struct DocumentCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits only, as GoogleTest requires.
    const char* lpszName;
    CPresetSpec (*pfnPreset)();
    const char* lpszTarget;
    // Counted from the entry's "explanation", not from the document's root:
    // "/modules/after/5/origin" reads document[0]["explanation"]["modules"]["after"][5]["origin"].
    const char* lpszPointer; // a JSON pointer into the explanation
    // Parsed before it is compared, so spacing and the order of keys do not matter, but the order
    // of an array does, and an object must match whole, with no key left out.
    const char* lpszValue;   // what it holds, as JSON
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of
// DocumentCase; without it a failing case would be printed as raw bytes.
void PrintTo(const DocumentCase& testCase, std::ostream* os) {
    *os << testCase.lpszName;
}

class ExplainDocument : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(ExplainDocument, SaysWhatTheRulesDid) {
    CTempDir folder;
    // Every case uses this same file name and the command names only the target, so neither tells
    // the tool which product the preset comes from.
    const std::string strSource = folder.Path("source.syx");
    WritePreset(strSource, GetParam().pfnPreset());
    const CToolResult result =
        RunTool({"explain", "--json", "--to", GetParam().lpszTarget, strSource});
    ASSERT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    const json document = json::parse(result.m_strOut);
    // One preset and one target make one entry, which is why index 0 is enough below.
    ASSERT_EQ(1U, document.size());
    // at() throws when the pointer leads nowhere, so a renamed or missing key fails the case
    // rather than passing for a null.
    EXPECT_EQ(json::parse(GetParam().lpszValue),
              document[0]["explanation"].at(json::json_pointer(GetParam().lpszPointer)));
}

// Indices under "before" count in the source preset, those under "after" in the result. Merges and
// splits are checked from both ends: source module 12 goes to [4], and result module 4 comes from
// [4, 12] with 12 as its basis. In the parameter case 3 and 4 shift up to 4 and 5, 5 is dropped,
// and 6 takes the place that 3 left. The raw strings need their "j" delimiter, because a text such
// as "0x56 (.vxa)" holds a parenthesis followed by a quote, which would end a plain raw string
// early.
const DocumentCase kDocumentCases[] = {
    {"InsertedModule", Preset56, "vxb", "/modules/after/5/origin",
     R"j({"kind": "inserted", "from": [], "basis": null})j"},
    {"ModuleMovedPastTheInsertion", Preset56, "vxb", "/modules/before/11/fate",
     R"j({"kind": "moved", "to": [13]})j"},
    {"AmpsEffectAndParameterMoves", Preset58, "vxb", "/modules/after/0/changes",
     R"j({"type": null, "effect": {"before": 101, "after": 102}, "params": [
         {"change": "shifted", "before": 3, "after": 4},
         {"change": "shifted", "before": 4, "after": 5},
         {"change": "dropped", "before": 5, "after": null},
         {"change": "moved", "before": 6, "after": 3}]})j"},
    {"MergedModule", Preset57Merging, "vxc", "/modules/before/12/fate",
     R"j({"kind": "merged", "to": [4]})j"},
    {"ModuleThatHoldsTheMerge", Preset57Merging, "vxc", "/modules/after/4/origin",
     R"j({"kind": "merged", "from": [4, 12], "basis": 12})j"},
    {"ModifierAdded", Preset57Merging, "vxc", "/modifiers/after/1/origin",
     R"j({"kind": "added", "from": []})j"},
    {"SplitModule", Preset5ASplitting, "vxb", "/modules/before/4/fate",
     R"j({"kind": "split", "to": [4, 12]})j"},
    {"ModuleSplitOff", Preset5ASplitting, "vxb", "/modules/after/12/origin",
     R"j({"kind": "split", "from": [4], "basis": 4})j"},
    {"LinkCutWithItsModule", Preset57, "vxa", "/modifiers/after/0/link_changes/0",
     R"j({"index": 0, "change": "cut", "was": {"module": 5, "param": 0},
         "why": "source module 5 was removed"})j"},
    {"LinkCutWithItsParameter", Preset5A, "vxa", "/modifiers/after/0/link_changes/3",
     R"j({"index": 3, "change": "cut", "was": {"module": 0, "param": 3},
         "why": "parameter 3 of source module 0 does not survive the conversion"})j"},
    {"LinkRepointed", Preset5ASplitting, "vxb", "/modifiers/after/0/link_changes/0",
     R"j({"index": 0, "change": "re-pointed", "was": {"module": 4, "param": 2}, "why": null})j"},
    {"UnassignedLinkStays", Preset56, "vxb", "/modifiers/after/0/link_changes/3/change",
     R"j("unassigned")j"},
    {"ModifierRemoved", Preset5A, "vxa", "/modifiers/before/1/fate",
     R"j({"kind": "removed", "to": [], "why": "it cannot be converted to 0x56 (.vxa)"})j"},
    {"BlockBytes", Preset57, "vxa", "/blocks/bytes/0",
     R"j({"block": 0, "byte": 4, "before": 7, "after": 6})j"},
};

INSTANTIATE_TEST_SUITE_P(Tool, ExplainDocument, ::testing::ValuesIn(kDocumentCases),
                         [](const ::testing::TestParamInfo<DocumentCase>& info) {
                             return std::string(info.param.lpszName);
                         });

// A plain test beside the parameterised ones of the same name: those are registered under
// "Tool/ExplainDocument", so the two suites do not clash.
TEST(ExplainDocument, TellsRefusalsAndFilesItCannotRead) {
    CTempDir folder;
    const std::string strSource = folder.Path("merging.vxb");
    WritePreset(strSource, Preset57Merging());
    const std::string strMissing = folder.Path("missing.vxa");
    const CToolResult result =
        RunTool({"explain", "--json", "--to", "vxa,vxc", strSource, strMissing});
    EXPECT_EQ(kFailure, result.m_nStatus);
    EXPECT_EQ("", result.m_strErr); // the document says it
    const json document = json::parse(result.m_strOut);
    // Two entries for the preset, in the order of the targets, and a single one for the missing
    // file although two targets were asked: 1 x 2 + 1 = 3.
    ASSERT_EQ(3U, document.size());
    EXPECT_FALSE(document[0]["converts"]);
    EXPECT_EQ("module", document[0]["refused_by"]["element"]);
    EXPECT_EQ(12, document[0]["refused_by"]["index"]);
    EXPECT_TRUE(document[0]["explanation"].is_null());
    EXPECT_TRUE(document[1]["converts"]);
    EXPECT_EQ("0x5A", document[1]["explanation"]["to"]["hex"]);
    EXPECT_EQ(strMissing, document[2]["file"]);
    EXPECT_NE(std::string::npos, document[2]["error"].get<std::string>().find("No such file"));
    std::string strComplaint;
    // This document holds a refusal, an explanation and an unreadable file together, so the schema
    // is tried on all three shapes of entry.
    EXPECT_TRUE(MatchesSchema(ExplainSchemaPath(), result.m_strOut, strComplaint)) << strComplaint;
}

// One picture goes to the path named; several into the folder named, each as convert names the
// output it pictures, below the preset's folder relative to the folder named.
TEST(ExplainPictures, AreNamedAsTheOutputs) {
    CTempDir folder;
    fs::create_directories(folder.Path("lib/live"));
    WritePreset(folder.Path("lib/live/Song.vxa"), Preset56());
    WritePreset(folder.Path("lib/Pad.vxc"), Preset5A());
    WritePreset(folder.Path("Lead.vxb"), Preset57());

    // The paths are relative to the folder given as the second argument. One preset and one target
    // make one picture, and "one.svg" is not an existing folder, so it is taken as the file's own
    // path.
    const CToolResult one =
        RunTool({"explain", "--to", "vxb", "--svg", "one.svg", "lib/live/Song.vxa"}, folder.Path());
    ASSERT_EQ(kSuccess, one.m_nStatus) << one.m_strErr;
    EXPECT_TRUE(HasLine(one.m_strOut, "  picture: one.svg")) << one.m_strOut;
    EXPECT_TRUE(fs::is_regular_file(folder.Path("one.svg")));

    const CToolResult several = RunTool(
        {"explain", "--to", "vxa,vxd", "--svg", "pictures", "lib", "Lead.vxb"}, folder.Path());
    ASSERT_EQ(kSuccess, several.m_nStatus) << several.m_strErr;
    // "lib" was named as a folder, so it drops out of the path while "live" below it stays;
    // Lead.vxb was named as a file and goes straight into "pictures".
    for (const char* lpszPicture :
         {"pictures/live/Song.vxd.svg", "pictures/Pad.vxa.svg", "pictures/Pad.vxd.svg",
          "pictures/Lead.vxa.svg", "pictures/Lead.vxd.svg"}) {
        EXPECT_TRUE(fs::is_regular_file(folder.Path(lpszPicture))) << lpszPicture;
        EXPECT_TRUE(HasLine(several.m_strOut, std::string("  picture: ") + lpszPicture))
            << several.m_strOut;
    }
    // Song.vxa to its own product is asked, and pictured too; nothing else is there.
    EXPECT_TRUE(fs::is_regular_file(folder.Path("pictures/live/Song.vxa.svg")));
    // Three presets to two targets give six pictures. Folders such as "live" are visited too but
    // add 0.
    std::size_t nFiles = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path("pictures"))) {
        nFiles += entry.is_regular_file();
    }
    EXPECT_EQ(6U, nFiles);

    // A folder named for one picture takes it by the output's name; a picture drawn again is
    // the same.
    const std::string strFirst = ReadText(folder.Path("one.svg"));
    // Relies on the run above having created "pictures", and must follow the count, since it adds
    // a seventh file. The preset is named directly this time, so its picture lands at the top and
    // not under "live".
    const CToolResult into = RunTool(
        {"explain", "--to", "vxb", "--svg", "pictures", "lib/live/Song.vxa"}, folder.Path());
    ASSERT_EQ(kSuccess, into.m_nStatus) << into.m_strErr;
    EXPECT_EQ(strFirst, ReadText(folder.Path("pictures/Song.vxb.svg")));
}

TEST(ExplainPictures, NeverTakeThePlaceOfAPreset) {
    CTempDir folder;
    const std::string strSource = folder.Path("Song.vxa");
    WritePreset(strSource, Preset56());
    const std::string strBefore = ReadText(strSource);
    const CToolResult result = RunTool({"explain", "--to", "vxb", "--svg", strSource, strSource});
    EXPECT_EQ(kUsage, result.m_nStatus);
    EXPECT_NE(std::string::npos, result.m_strErr.find("would replace a preset")) << result.m_strErr;
    // The message alone would not show that the preset was left as it was, so its content is
    // compared too.
    EXPECT_EQ(strBefore, ReadText(strSource));
}

TEST(ExplainPictures, ThatCannotBeWrittenAreSaid) {
    CTempDir folder;
    const std::string strSource = folder.Path("Song.vxa");
    WritePreset(strSource, Preset56());
    const std::string strBlocked = folder.Path("file");
    // The temporary stream closes at the end of this statement, so the file exists before the tool
    // runs. A regular file standing where a folder is needed makes the path below impossible to
    // create, whatever the user's permissions.
    std::ofstream(strBlocked) << "a file, not a folder";
    const std::string strPicture = strBlocked + "/Song.svg";
    const CToolResult result = RunTool({"explain", "--to", "vxb", "--svg", strPicture, strSource});
    EXPECT_EQ(kFailure, result.m_nStatus);
    // The explanation is still printed in full form on standard output; only the picture is lost,
    // and the complaint goes to standard error.
    EXPECT_TRUE(HasLine(result.m_strOut, "  product: 0x56 (.vxa) -> 0x57 (.vxb)"))
        << result.m_strOut;
    EXPECT_NE(std::string::npos,
              result.m_strErr.find(strPicture + ": the picture cannot be written"))
        << result.m_strErr;
}

// A preset's name is text in the picture, never markup: it cannot end the title, start a script
// or an attribute, nor carry a character that XML does not allow.
TEST(ExplainPictures, TakeNoMarkupFromAName) {
    CTempDir folder;
    const std::string strSource = folder.Path("Song.vxa");
    CPresetSpec spec = Preset56();
    // Tries closing tags, an event attribute, a ready-made entity, a control character that XML
    // 1.0 forbids, and 0xE9, which is not valid UTF-8 on its own.
    spec.m_strName = "</title><script>alert(1)</script><g onload=\"x\">&amp;\x01\xE9";
    WritePreset(strSource, spec);
    const std::string strPicture = folder.Path("Song.svg");
    const CToolResult result = RunTool({"explain", "--to", "vxb", "--svg", strPicture, strSource});
    ASSERT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    // A picture that is not well-formed makes the parser raise, so Python ends with a failing
    // status. An element outside the allowed set, or an attribute starting with "on", shows up in
    // the printed lists; a new kind of element in the pictures has to be added to the set. Writing
    // bytes keeps the output in UTF-8 whatever the locale.
    const char* const lpszCheck =
        "import sys, xml.etree.ElementTree as E\n"
        "root = E.parse(sys.argv[1]).getroot()\n"
        "allowed = {'svg', 'title', 'desc', 'style', 'g', 'rect', 'text', 'path'}\n"
        "tags = {e.tag.split('}')[1] for e in root.iter()}\n"
        "handlers = [a for e in root.iter() for a in e.attrib if a.startswith('on')]\n"
        "title = root.find('{http://www.w3.org/2000/svg}title').text\n"
        "said = f'{sorted(tags - allowed)} {handlers} {title}\\n'\n"
        "sys.stdout.buffer.write(said.encode('utf-8'))\n";
    const CToolResult check = RunProgram(PythonPath(), {"-c", lpszCheck, strPicture});
    ASSERT_EQ(kSuccess, check.m_nStatus) << check.m_strErr;
    // The two empty lists mean no foreign element and no handler. The title reads back with
    // "&amp;" still five characters long, so its ampersand was itself escaped; byte 0x01 has
    // become the four characters \x01, and 0xE9 the two UTF-8 bytes C3 A9.
    EXPECT_EQ("[] [] What converting \"</title><script>alert(1)</script><g onload=\"x\">&amp;"
              "\\x01\xC3\xA9\" from 0x56 (.vxa) to 0x57 (.vxb) changes\n",
              check.m_strOut);
}
} // namespace
