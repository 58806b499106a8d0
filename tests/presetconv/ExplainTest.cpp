// presetconv explain and convert --explain: what each pair of products does to a preset's
// structure, from fixtures whose outcome is worked out by hand below.

#include "ToolExpect.h"
#include "ToolFixtures.h"
#include "ToolRunner.h"

#include <gtest/gtest.h>

namespace {
// Writes a fixture preset to a temporary file, runs the tool on it and looks for the expected
// lines in what it prints. Each row of kExplainCases gives a preset factory, a target and the
// lines, and one parameterized test carries it through. Links read module:parameter, so 7:0 -> 8:0
// follows a module that moved up one place. The last test asks convert for the same account while
// it writes a real output.
constexpr int kSuccess = 0;

struct ExplainCase {
    const char* lpszName;
    // A function, not a preset, so that the fixture is built only when its test runs, and one
    // factory can serve several rows with different targets.
    CPresetSpec (*pfnPreset)();
    const char* lpszTarget;
    std::vector<std::string> lines; // in this order, others may come between
};

// GoogleTest finds this through the argument's namespace and prints the row's name when a test
// fails; without it the struct would be shown as raw bytes.
void PrintTo(const ExplainCase& testCase, std::ostream* os) {
    *os << testCase.lpszName;
}

class Explain : public ::testing::TestWithParam<ExplainCase> {};

TEST_P(Explain, TellsWhatTheConversionChanges) {
    CTempDir folder;
    // .syx is none of the endings that name a product, so the product in the expected lines has to
    // come from the file's contents.
    const std::string strSource = folder.Path("source.syx");
    WritePreset(strSource, GetParam().pfnPreset());
    const CToolResult result = RunTool({"explain", strSource, "--to", GetParam().lpszTarget});
    // A refused conversion must end with success too: RefusalIsAnAnswer goes through this same
    // check.
    ASSERT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    EXPECT_TRUE(HasLinesInOrder(result.m_strOut, GetParam().lines));
}

// Byte 4 of each block goes up by one, from 6 + n to 7 + n in block n. Defined ahead of
// kExplainCases because these objects are constructed in order of definition, and Join copies the
// lines while that table is built.
const std::vector<std::string> kOldBlocksToNew = {
    "blocks:", "block 0 byte 4: 6 -> 7", "block 1 byte 4: 7 -> 8", "block 2 byte 4: 8 -> 9",
    "block 3 byte 4: 9 -> 10"};
// The way back, shared by the rows from 0x57 and from 0x5A to 0x56. Between 0x57 and 0x5A the
// merging and splitting rows expect unchanged blocks.
const std::vector<std::string> kNewBlocksToOld = {
    "blocks:", "block 0 byte 4: 7 -> 6", "block 1 byte 4: 8 -> 7", "block 2 byte 4: 9 -> 8",
    "block 3 byte 4: 10 -> 9"};

// The merge and the split with no module after them to show where the others went: module 12,
// merged, is the last of Preset57Merging's first 13 modules, and the module split from module 4
// comes after the last of Preset5ASplitting's first 12.
CPresetSpec Preset57MergingLast() {
    CPresetSpec spec = Preset57Merging();
    spec.m_modules.resize(13);
    // The links are replaced because Preset57Merging also points one at module 13, which the
    // resize has taken away. The one to 12:2 must still arrive at 4:3.
    spec.m_modifiers[0].m_links = {{12, 2, {0, 0}, {1, 0}}, {4, 0, {0, 0}, {3, 0}}};
    return spec;
}

CPresetSpec Preset5ASplittingLast() {
    CPresetSpec spec = Preset5ASplitting();
    // Modules 0 to 11 stay, so the split-off module becomes number 12 by being appended, with no
    // source modules to move up behind it.
    spec.m_modules.resize(12);
    // Source parameters (10 1 20 30) become (7 20 30) in the new module: parameter 1 goes, so a
    // link to 4:2 ends at 12:1.
    spec.m_modifiers[0].m_links = {{4, 2, {0, 0}, {1, 0}}};
    return spec;
}

// Takes a by value and appends to that copy, so the shared block lines stay as they are for the
// next row.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Numbers follow from the insertions and removals before them. From 0x56 to 0x57, new modules land
// at 5 and 12: source modules 5-10 move up by one and 11-13 by two, so a link to 11:1 becomes
// 13:1, and the parameter added at 3 turns 0:4 into 0:5. In a merge, parameters (5 20 30) of
// module 12 become (8 1 20 30) in module 4, so 12:2 becomes 4:3. A link whose module is removed is
// cut, as 5:0 is on the way to 0x56.
const ExplainCase kExplainCases[] = {
    {"From56To57InsertsTwoModules", Preset56, "vxb",
     Join({"modules:", "module 5 (type 'd' 0x64, effect 2000) inserted, parameters (0 0 0 0 0)",
           "module 12 (type 'n' 0x6E, effect 2100) inserted, parameters (0 0)",
           "source modules 5-10 now 6-11", "source modules 11-13 now 13-15",
           "module 0, type 0x14: effect 100 -> 102", "parameter 3 added (0)",
           "parameters 3-4 now 4-5", "modifiers:", "modifier 0: link 0 re-pointed 7:0 -> 8:0",
           "modifier 0: link 1 re-pointed 11:1 -> 13:1",
           "modifier 0: link 2 re-pointed 0:4 -> 0:5"},
          Join(kOldBlocksToNew, {"product: 0x56 (.vxa) -> 0x57 (.vxb)"}))},
    {"From56To5AInsertsAModuleAndAModifier",
     Preset56,
     "0x5a",
     {"modules:", "module 5 (type 'd' 0x64, effect 2000) inserted, parameters (0 0 0 0 0)",
      "source modules 5-13 now 6-14", "module 0, type 0x14: effect 100 -> 102",
      "modifiers:", "modifier 1 (kind 130) added, parameters (0), 3 links (3 unassigned)",
      "modifier 0: link 0 re-pointed 7:0 -> 8:0", "modifier 0: link 1 re-pointed 11:1 -> 12:1",
      "product: 0x56 (.vxa) -> 0x5A (.vxc)"}},
    {"From58To57MovesAmpParameters",
     Preset58,
     "vxb",
     {"module 5 (type 'd' 0x64, effect 2000) inserted, parameters (0 0 0 0 0)",
      "module 0, type 0x14: effect 101 -> 102", "parameter 5 dropped (16)",
      "parameter 6 moved to 3 (17)", "parameters 3-4 now 4-5",
      "modifier 0: link 2 re-pointed 0:4 -> 0:5"}},
    {"From57To56RemovesTwoModulesAndCutsTheirLinks", Preset57, "vxa",
     Join({"modules:", "source module 5 (type 'd' 0x64, effect 2000) removed",
           "source module 12 (type 'n' 0x6E, effect 2100) removed", "source modules 6-11 now 5-10",
           "source module 13 now 11", "module 0, type 0x14: effect 102 -> 100",
           "parameter 3 dropped (14)", "parameters 4-5 now 3-4",
           "modifiers:", "modifier 0: link 0 cut (was 5:0)", "modifier 0: link 1 cut (was 12:1)",
           "modifier 0: link 2 re-pointed 6:2 -> 5:2",
           "modifier 0: link 3 re-pointed 13:0 -> 11:0"},
          kNewBlocksToOld)},
    {"From57To58MovesAmpParameterToTheEnd",
     Preset57,
     "vxd",
     {"source module 5 (type 'd' 0x64, effect 2000) removed",
      "source module 12 (type 'n' 0x6E, effect 2100) removed",
      "module 0, type 0x14: effect 102 -> 101", "parameter 3 moved to 6 (14)",
      "parameter 5 added (0)", "parameters 4-5 now 3-4"}},
    {"From57To5AMergesModule12IntoModule4",
     Preset57Merging,
     "vxc",
     {"modules:", "source module 12 (type 'n' 0x6E, effect 2100) merged into module 4",
      "source module 13 now 12",
      "module 4, type 'S' 0x53: type 'Q' 0x51 -> 'S' 0x53; effect 1004 -> 2101; now holds the "
      "parameters of source module 12",
      "parameter 0: 5 -> 8", "parameter 1 added (1)", "parameters 1-2 now 2-3",
      "modifiers:", "modifier 1 (kind 130) added, parameters (0), 3 links (3 unassigned)",
      "modifier 0: link 0 re-pointed 12:2 -> 4:3", "modifier 0: link 1 re-pointed 13:0 -> 12:0",
      "blocks: unchanged", "product: 0x57 (.vxb) -> 0x5A (.vxc)"}},
    {"From57To5AMergesTheLastModule",
     Preset57MergingLast,
     "vxc",
     {"modules:", "source module 12 (type 'n' 0x6E, effect 2100) merged into module 4",
      "module 4, type 'S' 0x53: type 'Q' 0x51 -> 'S' 0x53; effect 1004 -> 2101; now holds the "
      "parameters of source module 12",
      "parameter 0: 5 -> 8", "parameter 1 added (1)", "parameters 1-2 now 2-3",
      "modifiers:", "modifier 1 (kind 130) added, parameters (0), 3 links (3 unassigned)",
      "modifier 0: link 0 re-pointed 12:2 -> 4:3", "blocks: unchanged"}},
    {"From57To5AWithoutMergeRemovesModule12",
     Preset57,
     "vxc",
     {"source module 12 (type 'n' 0x6E, effect 2100) removed", "source module 13 now 12",
      "modifier 1 (kind 130) added, parameters (0), 3 links (3 unassigned)",
      "modifier 0: link 1 cut (was 12:1)", "modifier 0: link 3 re-pointed 13:0 -> 12:0"}},
    {"From5ATo56RemovesModule5AndTheMacroModifier", Preset5A, "vxa",
     Join({"modules:", "source module 5 (type '5' 0x35, effect 1005) removed",
           "source modules 6-13 now 5-12", "module 0, type 0x14: effect 102 -> 100",
           "parameter 3 dropped (14)", "modifiers:",
           "source modifier 1 (kind 130) removed: it cannot be converted to 0x56 (.vxa)",
           "modifier 0: link 0 cut (was 5:0)", "modifier 0: link 1 re-pointed 6:1 -> 5:1",
           "modifier 0: link 2 re-pointed 0:4 -> 0:3", "modifier 0: link 3 cut (was 0:3)"},
          kNewBlocksToOld)},
    {"From5ATo58",
     Preset5A,
     "vxd",
     {"source module 5 (type '5' 0x35, effect 1005) removed",
      "module 0, type 0x14: effect 102 -> 101", "parameter 3 moved to 6 (14)",
      "source modifier 1 (kind 130) removed: it cannot be converted to 0x58 (.vxd)",
      "modifier 0: link 2 re-pointed 0:4 -> 0:3", "modifier 0: link 3 re-pointed 0:3 -> 0:6"}},
    {"From5ATo57SplitsModule4",
     Preset5ASplitting,
     "vxb",
     {"modules:",
      "module 12 (type 'n' 0x6E, effect 2100) split from source module 4, parameters (7 20 30)",
      "parameter 0: 10 -> 7", "parameter 1 dropped (1)", "parameters 2-3 now 1-2",
      "source modules 12-13 now 13-14",
      "module 4, type 'S' 0x53: effect 2101 -> 900; parameters replaced: (10 1 20 30) -> (0 0 0 "
      "0 0)",
      "modifiers:", "source modifier 1 (kind 130) removed: it cannot be converted to 0x57 (.vxb)",
      "modifier 0: link 0 re-pointed 4:2 -> 12:1", "modifier 0: link 1 re-pointed 12:0 -> 13:0",
      "blocks: unchanged", "product: 0x5A (.vxc) -> 0x57 (.vxb)"}},
    {"From5ATo57SplitsIntoTheLastPlace",
     Preset5ASplittingLast,
     "vxb",
     {"modules:",
      "module 12 (type 'n' 0x6E, effect 2100) split from source module 4, parameters (7 20 30)",
      "parameter 0: 10 -> 7", "parameter 1 dropped (1)", "parameters 2-3 now 1-2",
      "module 4, type 'S' 0x53: effect 2101 -> 900; parameters replaced: (10 1 20 30) -> (0 0 0 "
      "0 0)",
      "modifiers:", "modifier 0: link 0 re-pointed 4:2 -> 12:1", "blocks: unchanged"}},
    {"From5ATo57WithoutSplitInsertsAModule",
     Preset5A,
     "vxb",
     {"module 12 (type 'n' 0x6E, effect 2100) inserted, parameters (0 0)",
      "module 4, type '4' 0x34: effect 1004 -> 900; parameters replaced: (17 18 19) -> (0 0 0 0 "
      "0)"}},
    {"SameProductRenumbersNothing",
     Preset56,
     "vxa",
     {"modules: unchanged", "modifiers: unchanged", "blocks: unchanged",
      "product: 0x56 (.vxa) -> 0x56 (.vxa)"}},
    {"RefusalIsAnAnswer",
     Preset57Merging,
     "vxa",
     {"does not convert: module 12 (type 'n' 0x6E, effect 2100) cannot be converted to 0x56 "
      "(.vxa)"}},
};

INSTANTIATE_TEST_SUITE_P(Tool, Explain, ::testing::ValuesIn(kExplainCases),
                         [](const ::testing::TestParamInfo<ExplainCase>& info) {
                             // GoogleTest needs names that are unique within the suite and hold
                             // only letters, digits or underscores, so lpszName must keep to that.
                             return std::string(info.param.lpszName);
                         });

TEST(ConvertExplain, PrintsTheChangesUnderEachOutput) {
    CTempDir folder;
    const std::string strSource = folder.Path("split.vxc");
    WritePreset(strSource, Preset5ASplitting());
    // Of the four products three become outputs, the preset's own being left out; the two skipped
    // ones leave the status at success.
    const CToolResult result = RunTool({"convert", "--explain", "--to", "all", strSource});
    ASSERT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    // The expected text indents headings by four spaces and changes by six, under the line of the
    // output they belong to.
    EXPECT_TRUE(HasLinesInOrder(
        result.m_strOut,
        {strSource + " -> " + folder.Path("split.vxb") + ": written, for 0x57 (.vxb)",
         "    modules:",
         "      module 12 (type 'n' 0x6E, effect 2100) split from source module 4, parameters (7 "
         "20 30)",
         "    product: 0x5A (.vxc) -> 0x57 (.vxb)",
         "3 outputs of 1 preset: 1 written, 2 skipped, 0 failed"}));
}
} // namespace
