// presetconv SOURCE DEST...: the converter's job, with a line for each destination.

#include "ToolExpect.h"
#include "ToolFixtures.h"
#include "ToolRunner.h"

#include "conversion/ModuleCodes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Runs the converter with one source and a list of destinations, then checks its exit status, both
// output streams and the files left in a temporary folder. Sources are built from preset specs,
// and the successful copies are compared byte for byte with what the library makes of the same
// source. Two tables of cases drive the parameterised tests: refusals, which are skipped with
// status 0, and failed conversions, which end with status 1 and are tried again through the
// convert subcommand.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;

TEST(PlainForm, TellsWhatBecameOfEachDestinationAndWritesWhatTheLibraryWrites) {
    CTempDir folder;
    const std::string strSource = folder.Path("song.vxa");
    WritePreset(strSource, Preset56());
    // The link ends in .vxb but leads to the source. Its expected line shows that the source is
    // recognised by the file reached, not by the path's spelling; writing through the link would
    // overwrite the source.
    fs::create_symlink(strSource, folder.Path("link.vxb"));
    const std::string strLink = folder.Path("link.vxb");
    const std::string strB = folder.Path("a.vxb");
    // The upper-case ending must still select 0x5A.
    const std::string strC = folder.Path("b.VXC");
    const std::string strD = folder.Path("e.vxd");
    const std::string strText = folder.Path("c.txt");
    // Only the last ending counts: ".bak" is reported although ".vxa" stands before it.
    const std::string strBak = folder.Path("d.vxa.bak");

    const CToolResult result =
        RunTool({strSource, strB, strC, strText, strBak, strSource, strLink, strD});
    // Four of the seven destinations are skipped, and the status is still 0: a skip is not a
    // failure.
    ASSERT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    EXPECT_TRUE(HasLinesInOrder(
        result.m_strOut,
        {strB + ": written, for 0x57 (.vxb)", strC + ": written, for 0x5A (.vxc)",
         strText + ": skipped: its ending \".txt\" names no product (.vxa, .vxb, .vxc, .vxd)",
         strBak + ": skipped: its ending \".bak\" names no product (.vxa, .vxb, .vxc, .vxd)",
         strSource + ": skipped: it is the source preset itself",
         strLink + ": skipped: it is the source preset itself",
         strD + ": written, for 0x58 (.vxd)"}));
    EXPECT_TRUE(result.m_strErr.empty()) << result.m_strErr;
    EXPECT_TRUE(SameBytes(LibraryCopy(strSource, ".vxb"), ReadFileBytes(strB)));
    EXPECT_TRUE(SameBytes(LibraryCopy(strSource, ".vxc"), ReadFileBytes(strC)));
    EXPECT_TRUE(SameBytes(LibraryCopy(strSource, ".vxd"), ReadFileBytes(strD)));
    // The source was itself named as a destination, directly and through the link, so its bytes
    // are checked against a fresh encoding.
    EXPECT_TRUE(SameBytes(EncodePreset(Preset56()), ReadFileBytes(strSource)));
    EXPECT_FALSE(fs::exists(strText));
    EXPECT_FALSE(fs::exists(strBak));

    // The first run left a.vxb in place, so the same destination is now reported as replaced
    // rather than written. Comparing the whole output also shows that a run which wrote something
    // doesn't add "nothing was written".
    const CToolResult again = RunTool({strSource, strB});
    EXPECT_EQ(strB + ": replaced, for 0x57 (.vxb)\n", again.m_strOut);
}

// The source's failure is the source's: said once, and nothing written.
TEST(PlainForm, SourceThatCannotBeReadIsBlamedAlone) {
    CTempDir folder;
    const std::string strMissing = folder.Path("missing.vxa");
    const CToolResult result =
        RunTool({strMissing, folder.Path("out.vxb"), folder.Path("out2.vxc")});
    EXPECT_EQ(kFailure, result.m_nStatus);
    // The whole of standard error is compared, so a further message about either destination would
    // fail the test.
    EXPECT_EQ("presetconv: " + strMissing + ": cannot be opened: Could not find \"" + strMissing +
                  "\": No such file or directory\n",
              result.m_strErr);
    EXPECT_EQ("nothing was written\n", result.m_strOut);
    EXPECT_FALSE(fs::exists(folder.Path("out.vxb")));
}

// One preset that the library declines to convert to one product. lpszSays is the text after
// "skipped: ", and lpszName becomes the last part of the test's name.
struct RefusalCase {
    const char* lpszName;
    CPresetSpec (*pfnPreset)();
    const char* lpszDestination;
    const char* lpszSays;
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter;
// otherwise it would print the struct's raw bytes.
void PrintTo(const RefusalCase& testCase, std::ostream* os) {
    *os << testCase.lpszName;
}

class PlainFormRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PlainFormRefusal, NamesTheRefusingElement) {
    CTempDir folder;
    // This ending is none of the four product endings, so the source's name gives no hint of its
    // product.
    const std::string strSource = folder.Path("source.syx");
    WritePreset(strSource, GetParam().pfnPreset());
    const std::string strDestination = folder.Path(GetParam().lpszDestination);
    const CToolResult result = RunTool({strSource, strDestination});
    // A refusal leaves the status at 0 even when it was the only destination; the line "nothing
    // was written" tells the user that no copy exists.
    EXPECT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    EXPECT_TRUE(
        HasLinesInOrder(result.m_strOut, {strDestination + ": skipped: " + GetParam().lpszSays,
                                          "nothing was written"}));
    EXPECT_FALSE(fs::exists(strDestination));
}

// The destination's ending picks the target product, so each row pairs a preset with a product
// that cannot hold one of its elements. The first two are refused for a module, the third for a
// modifier's link.
const RefusalCase kRefusalCases[] = {
    {"Module", Preset57Merging, "out.vxa",
     "module 12 (type 'n' 0x6E, effect 2100) cannot be converted to 0x56 (.vxa)"},
    {"ModuleOfSplit", Preset5ASplitting, "out.vxd",
     "module 4 (type 'S' 0x53, effect 2101) cannot be converted to 0x58 (.vxd)"},
    {"ModifierLink", Preset5ARefusing, "out.vxb",
     "modifier 0 (kind 2) cannot be converted to 0x57 (.vxb): its link 0 to 4:1 cannot follow"},
};

INSTANTIATE_TEST_SUITE_P(Tool, PlainFormRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names must be unique within the suite.
                             return std::string(info.param.lpszName);
                         });

// Destinations are handled in the order given: the first stays written, the second fails, and the
// third is reported as not processed instead of being tried.
TEST(PlainForm, FailureNamesTheDestinationAndStopsTheRest) {
    CTempDir folder;
    const std::string strSource = folder.Path("song.vxa");
    WritePreset(strSource, Preset56());
    const std::string strFirst = folder.Path("first.vxb");
    // None of these folders exists, so the conversion itself can succeed and only the writing
    // fails.
    const std::string strMissing = folder.Path("no/such/folder/second.vxc");
    const std::string strLast = folder.Path("last.vxd");
    const CToolResult result = RunTool({strSource, strFirst, strMissing, strLast});
    EXPECT_EQ(kFailure, result.m_nStatus);
    EXPECT_TRUE(HasLine(result.m_strOut, strFirst + ": written, for 0x57 (.vxb)"));
    EXPECT_TRUE(
        HasLine(result.m_strOut, strLast + ": not processed: an earlier destination failed"));
    // Only the beginning is compared, because the text after the colon gives the cause of the
    // failed write.
    EXPECT_NE(std::string::npos,
              result.m_strErr.find("presetconv: " + strMissing +
                                   ": the converted copy for 0x5A (.vxc) cannot be written: "))
        << result.m_strErr;
    EXPECT_TRUE(fs::exists(strFirst));
    EXPECT_FALSE(fs::exists(strLast));
}

// A conversion that fails says why in the rule's own terms, which the library's failure carries
// beside its fixed text.
struct ConversionFailureCase {
    // A sound preset plus the one change that makes its conversion fail. The damage is a plain
    // function pointer, so the lambdas in the table must not capture anything.
    const char* lpszName;
    CPresetSpec (*pfnPreset)();
    void (*pfnDamage)(CPresetSpec& spec);
    const char* lpszSource;
    const char* lpszDestination;
    const char* lpszSays; // on standard error, after the destination; "$S" is the source's path
};

void PrintTo(const ConversionFailureCase& testCase, std::ostream* os) {
    *os << testCase.lpszName;
}

class ConversionFailure : public ::testing::TestWithParam<ConversionFailureCase> {};

TEST_P(ConversionFailure, SaysWhatTheRuleNeeded) {
    CTempDir folder;
    CPresetSpec spec = GetParam().pfnPreset();
    // The damage is done to this test's own copy of the spec, before it is encoded, so the file
    // written is a well-formed preset with unsuitable contents.
    GetParam().pfnDamage(spec);
    const std::string strSource = folder.Path(GetParam().lpszSource);
    WritePreset(strSource, spec);
    const std::string strDestination = folder.Path(GetParam().lpszDestination);
    std::string strSays = GetParam().lpszSays;
    // The source's path is known only once the temporary folder exists, so it is filled in here.
    // Only the first "$S" is replaced; a row without one is used as it stands.
    const std::size_t nSource = strSays.find("$S");
    if (nSource != std::string::npos) {
        strSays.replace(nSource, 2, strSource);
    }
    const CToolResult result = RunTool({strSource, strDestination});
    EXPECT_EQ(kFailure, result.m_nStatus);
    EXPECT_EQ("presetconv: " + strDestination + ": " + strSays + "\n", result.m_strErr);
    EXPECT_FALSE(fs::exists(strDestination));

    // convert names its own output, beside the source, the same way.
    const std::string strExtension = fs::path(strDestination).extension().string();
    // The subcommand takes the product without its dot: ".vxb" is passed as "vxb".
    const CToolResult batch = RunTool({"convert", "--to", strExtension.substr(1), strSource});
    EXPECT_EQ(kFailure, batch.m_nStatus);
    // With no output folder given, in.vxa converted to vxb is expected as in.vxb in the same
    // folder. Only this path differs between the two messages; strSays serves for both.
    const std::string strOutput = fs::path(strSource).replace_extension(strExtension).string();
    EXPECT_EQ("presetconv: " + strOutput + ": " + strSays + "\n", batch.m_strErr);
}

// Each row breaks one requirement of a conversion, and its text holds the numbers found and
// needed: a block cut to 4 bytes where 5 are needed, or a link to module 20 in a preset of 14. A
// new row needs a source ending and a destination ending that differ, since the second run derives
// its output from the source's name.
const ConversionFailureCase kConversionFailureCases[] = {
    {"ShortBlock", Preset56, [](CPresetSpec& spec) { spec.m_blocks[0].resize(4); }, "in.vxa",
     "out.vxb",
     "converting $S to 0x57 (.vxb) failed: block 0 has 4 bytes; a conversion needs at least 5"},
    {"TooFewModules", Preset57,
     [](CPresetSpec& spec) {
         // Modules 0 to 8 remain. The modifiers go too, so that no link to a removed module can be
         // the cause; the row LinkToModule12OfAShortPreset keeps them and expects the same count
         // in its message.
         spec.m_modules.resize(9);
         spec.m_modifiers.clear();
     },
     "in.vxb", "out.vxa",
     "converting $S to 0x56 (.vxa) failed: a 0x57 preset needs at least 13 modules; this one has "
     "9"},
    {"LinkToNoModule", Preset56,
     [](CPresetSpec& spec) { spec.m_modifiers[0].m_links[0].nModule = 20; }, "in.vxa", "out.vxb",
     "converting $S to 0x57 (.vxb) failed: a link points to module 20; the preset has 14 modules"},
    {"ShortAmp", Preset58, [](CPresetSpec& spec) { spec.m_modules[0].m_params.resize(3); },
     "in.vxd", "out.vxa",
     "converting $S to 0x56 (.vxa) failed: the amp module (type 0x14) has 3 parameters; its "
     "conversion to 0x56 needs at least 7"},
    {"ShortEffect601", Preset58, [](CPresetSpec& spec) { spec.m_modules[1].m_nEffectId = 601; },
     "in.vxd", "out.vxa",
     "converting $S to 0x56 (.vxa) failed: the module of type 0x31 and effect 601 has 5 "
     "parameters; as effect 600 it needs at least 7"},
    {"LinkToModule12OfAShortPreset", Preset57, [](CPresetSpec& spec) { spec.m_modules.resize(9); },
     "in.vxb", "out.vxc",
     "converting $S to 0x5A (.vxc) failed: a 0x57 preset needs at least 13 modules; this one has "
     "9"},
    {"ShortSplitModule", Preset5ASplitting,
     [](CPresetSpec& spec) {
         // Module 3 refuses first, and may; module 4 keeps its flag in parameter 0.
         spec.m_modules[3] = {kTypeS, 3, 2101, {{0, 0}, {0, 0}}};
         // The new type shows in the expected message as 0x52.
         spec.m_modules[4].m_nType = kTypeR;
         // One parameter is enough to hold the flag but one short of the two that the split needs,
         // so the failure comes from the split and not from reading the flag.
         spec.m_modules[4].m_params.resize(1);
     },
     "in.vxc", "out.vxb",
     "converting $S to 0x57 (.vxb) failed: module 4 (type 0x52, effect 2101) has 1 parameter; "
     "its split needs at least 2"},
    {"NoFlagParameter", Preset57Merging,
     [](CPresetSpec& spec) { spec.m_modules[12].m_params.clear(); }, "in.vxb", "out.vxc",
     "cannot tell whether $S converts to 0x5A (.vxc): a module of type 0x6E keeps its "
     "flag in parameter 0; this one has 0 parameters"},
};

// The rows run under the prefix Tool, as the refusals do; the suite's own name keeps the two sets
// apart.
INSTANTIATE_TEST_SUITE_P(Tool, ConversionFailure, ::testing::ValuesIn(kConversionFailureCases),
                         [](const ::testing::TestParamInfo<ConversionFailureCase>& info) {
                             // The same naming rule applies: a row's name must be unique in this
                             // table and free of spaces and punctuation.
                             return std::string(info.param.lpszName);
                         });

TEST(PlainForm, InvalidSourceNamedWithTheSystemsText) {
    CTempDir folder;
    const std::string strSource = folder.Path("bad.vxa");
    Bytes bytes = EncodePreset(Preset56());
    bytes.resize(bytes.size() - 1); // the last message loses its end byte
    WriteFileBytes(strSource, bytes);
    const std::string strDestination = folder.Path("out.vxb");
    const CToolResult result = RunTool({strSource, strDestination});
    EXPECT_EQ(kFailure, result.m_nStatus);
    // The message is searched for, not compared whole, so further detail may follow the quoted
    // text.
    EXPECT_NE(std::string::npos,
              result.m_strErr.find("presetconv: " + strSource + ": is not a valid preset file: " +
                                   "A SysEx message was not formatted correctly"))
        << result.m_strErr;
    EXPECT_EQ("nothing was written\n", result.m_strOut);
    EXPECT_FALSE(fs::exists(strDestination));
}
} // namespace
