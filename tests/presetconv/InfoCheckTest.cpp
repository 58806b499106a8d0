// presetconv info (text and JSON) and presetconv check.

#include "ToolExpect.h"
#include "ToolFixtures.h"
#include "ToolRunner.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// Runs the presetconv tool as a user would and checks its exit status, standard output and
// standard error. A test builds a preset from a fixture spec, or from the list of messages behind
// it when one message has to be damaged, writes the encoded bytes into a temporary folder and
// passes the path to RunTool. Text is compared by line or as a whole; JSON is parsed, compared by
// field and held against the info schema. ReadFailure does the same from a table, one damaged file
// per row, and expects check and info to give the same reason. The later tests cover folders,
// names that are not UTF-8, and copies the tool made itself.
constexpr int kSuccess = 0;
// One unreadable file is enough for this status, even when the other files of the run were
// reported in full.
constexpr int kFailure = 1;

// The expected lines follow the order of the arguments, so the second path marks where the 0x56
// preset begins and the unassigned link after it is looked for there. A parameter stored in n
// bytes shows n in brackets: 300[2] is 300 in two bytes. Type 0x31 is also shown as the character
// '1', while 0x14 has no printable form and stands alone.
TEST(Info, TextShowsHeaderModulesModifiersBlocksAndConversions) {
    CTempDir folder;
    const std::string strPreset = folder.Path("merge.vxb");
    WritePreset(strPreset, Preset57Merging());
    const std::string strOld = folder.Path("old.vxa");
    WritePreset(strOld, Preset56());
    const CToolResult result = RunTool({"info", strPreset, strOld});
    ASSERT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    EXPECT_TRUE(HasLinesInOrder(
        result.m_strOut,
        {strPreset,
         "name:        \"Fixture\"",
         "product:     0x57 (.vxb)",
         "device:      0x10",
         "blocks:      6, 6, 6, 6 bytes",
         "modules:     14 (parameters: value, or value[n] when stored in n bytes)",
         "0  type 0x14      effect   102  11 12 13 14 15 16",
         "1  type '1' 0x31  effect  1001  9 200[1] 300[2] 70000[3] -5[4]",
         "4  type 'Q' 0x51  effect  1004  41 0 43",
         "12  type 'n' 0x6E  effect  2100  5 20 30",
         "modifiers:   1",
         "0  kind 1    params: 1",
         "link 0: 12:2 = 0, 1",
         "converts to:",
         "0x56 (.vxa)  no: module 12 (type 'n' 0x6E, effect 2100) cannot be converted to "
         "0x56 (.vxa)",
         "0x57 (.vxb)  yes (its own product)",
         "0x58 (.vxd)  no: module 12 (type 'n' 0x6E, effect 2100) cannot be converted to "
         "0x58 (.vxd)",
         "0x5A (.vxc)  yes",
         strOld,
         "link 3: unassigned (param 3) = 0, 0"}));
}

// One good and one unreadable file in a single run: the array still has an entry for both, in
// argument order, the second holding an error in place of the preset's contents.
TEST(Info, JsonHoldsTheSameAndMatchesItsSchema) {
    CTempDir folder;
    const std::string strPreset = folder.Path("refusing.vxc");
    WritePreset(strPreset, Preset5ARefusing());
    const std::string strBad = folder.Path("bad.vxc");
    // A complete SysEx frame, 0xF0 to 0xF7, with one byte inside. It begins as a preset does, so
    // the complaint is "not a valid preset file" and not "not a preset file".
    WriteFileBytes(strBad, {0xF0, 0x01, 0xF7});
    const CToolResult result = RunTool({"info", "--json", strPreset, strBad});
    EXPECT_EQ(kFailure, result.m_nStatus) << "a file that cannot be read fails the run";
    const json all = json::parse(result.m_strOut);
    ASSERT_EQ(2u, all.size());

    const json& preset = all[0];
    EXPECT_EQ(strPreset, preset["file"]);
    EXPECT_EQ("Fixture", preset["name"]);
    // nlohmann::json turns a list of pairs that each start with a string into an object, so this
    // compares an object with three keys; the plain numbers two checks below become an array.
    EXPECT_EQ(json({{"id", 0x5A}, {"hex", "0x5A"}, {"extension", ".vxc"}}), preset["product"]);
    EXPECT_EQ(0x10, preset["device_id"]);
    EXPECT_EQ(json({6, 6, 6, 6}), preset["block_sizes"]);
    ASSERT_EQ(14u, preset["modules"].size());
    // Width is the number in brackets of the text form, and 0 stands for a value shown without
    // one: 9 has width 0, 70000 has width 3. Type 49 is 0x31, the character "1".
    EXPECT_EQ(json::parse(R"({"index": 1, "type": 49, "type_char": "1", "effect": 1001,
        "position": 1, "params": [{"value": 9, "width": 0}, {"value": 200, "width": 1},
        {"value": 300, "width": 2}, {"value": 70000, "width": 3}, {"value": -5, "width": 4}]})"),
              preset["modules"][1]);
    EXPECT_TRUE(preset["modules"][0]["type_char"].is_null()) << "type 0x14 is not printable";
    ASSERT_EQ(2u, preset["modifiers"].size());
    EXPECT_EQ(json::parse(R"({"index": 0, "assigned": true, "module": 4, "param": 1,
        "value1": {"value": 0, "width": 0}, "value2": {"value": 1, "width": 0}})"),
              preset["modifiers"][0]["links"][0]);
    // An unassigned link keeps its place in the list with module set to null, so a reader must
    // look at "assigned" or allow for null before using the module as an index.
    EXPECT_EQ(json::parse(R"({"index": 0, "assigned": false, "module": null, "param": 0,
        "value1": {"value": 0, "width": 0}, "value2": {"value": 0, "width": 0}})"),
              preset["modifiers"][1]["links"][0]);
    const json& conversions = preset["conversions"];
    // The preset's own product is counted too: 0x5A is the fourth entry and converts with nothing
    // refusing it.
    ASSERT_EQ(4u, conversions.size());
    EXPECT_EQ(0x56, conversions[0]["product"]["id"]);
    EXPECT_FALSE(conversions[0]["converts"].get<bool>());
    // The refusal is given both as fields and as a sentence. Modifier 0's link 0 points to module
    // 4, parameter 1, which the sentence writes as 4:1.
    EXPECT_EQ(json::parse(R"({"element": "modifier", "index": 0, "link": 0, "text":
        "modifier 0 (kind 2) cannot be converted to 0x56 (.vxa): its link 0 to 4:1 cannot follow"})"),
              conversions[0]["refused_by"]);
    EXPECT_EQ(0x5A, conversions[3]["product"]["id"]);
    EXPECT_TRUE(conversions[3]["converts"].get<bool>());
    EXPECT_TRUE(conversions[3]["refused_by"].is_null());

    EXPECT_EQ(strBad, all[1]["file"]);
    EXPECT_NE(std::string::npos,
              all[1]["error"].get<std::string>().find("is not a valid preset file"));

    std::string strComplaint;
    // The untouched document has to pass first. Only then does a failure of the copies below come
    // from the single change made in each.
    EXPECT_TRUE(MatchesSchema(InfoSchemaPath(), result.m_strOut, strComplaint)) << strComplaint;
    // The schema holds the documented shape, not just any JSON.
    json broken = all;
    // Takes away a key, so the schema must require "name" and not merely describe it.
    broken[0].erase("name");
    EXPECT_FALSE(MatchesSchema(InfoSchemaPath(), broken.dump(), strComplaint));
    broken = all;
    // The same module number as a string: the schema must tell the types apart, as a script
    // reading the number would.
    broken[0]["modifiers"][0]["links"][0]["module"] = "4";
    EXPECT_FALSE(MatchesSchema(InfoSchemaPath(), broken.dump(), strComplaint));
    broken = all;
    // The fixture's widths run from 0 to 4, so 5 is the first value past them.
    broken[0]["modules"][0]["params"][0]["width"] = 5;
    EXPECT_FALSE(MatchesSchema(InfoSchemaPath(), broken.dump(), strComplaint));
}

// Puts the seven fixtures through one run, so shapes that a single preset lacks are held against
// the schema too. The files share the ending .syx, which names no product, and the run still has
// to succeed.
TEST(Info, JsonOfEveryFixtureMatchesItsSchema) {
    CTempDir folder;
    const std::vector<CPresetSpec> specs = {Preset56(),        Preset57(), Preset57Merging(),
                                            Preset58(),        Preset5A(), Preset5ASplitting(),
                                            Preset5ARefusing()};
    std::vector<std::string> args = {"info", "--json"};
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // The index keeps the names apart, preset0.syx to preset6.syx; a repeated name would
        // overwrite an earlier fixture and leave it unchecked.
        args.push_back(folder.Path(("preset" + std::to_string(i) + ".syx").c_str()));
        WritePreset(args.back(), specs[i]);
    }
    const CToolResult result = RunTool(args);
    ASSERT_EQ(kSuccess, result.m_nStatus) << result.m_strErr;
    std::string strComplaint;
    EXPECT_TRUE(MatchesSchema(InfoSchemaPath(), result.m_strOut, strComplaint)) << strComplaint;
}

// Each file has one thing wrong or odd about it, so each expected line has one cause. The bad
// files stand between good ones, which shows that check goes on after a failure.
TEST(Check, SaysOkOrWhatIsWrongForEachFile) {
    CTempDir folder;
    const std::string strGood = folder.Path("good.vxa");
    WritePreset(strGood, Preset56());
    const std::string strTruncated = folder.Path("truncated.vxa");
    Bytes bytes = EncodePreset(Preset56());
    // Half the file still holds the whole header message of 27 bytes, and the cut falls inside the
    // module list. That is why the complaint names message 2, from byte 27.
    bytes.resize(bytes.size() / 2);
    WriteFileBytes(strTruncated, bytes);
    const std::string strEight = folder.Path("eight.vxa");
    std::vector<CMessageSpec> messages = PresetMessages(Preset56());
    // Drops the last message whole. The eight that remain are well formed, so the count is what
    // gives the file away and not the framing.
    messages.pop_back();
    WriteFileBytes(strEight, EncodeFile(messages));
    const std::string strChecksum = folder.Path("checksum.vxa");
    messages = PresetMessages(Preset56());
    // The flag is acted on when the messages are encoded, so it has to be set before EncodeFile.
    // The framing stays right and only the checksum is wrong.
    messages[kModuleListMsg].m_bBadChecksum = true;
    WriteFileBytes(strChecksum, EncodeFile(messages));
    // This path is never written, so that opening it fails.
    const std::string strMissing = folder.Path("missing.vxa");
    const std::string strMisnamed = folder.Path("misnamed.vxc");
    // The bytes decide the product, not the ending: a 0x56 preset named .vxc is reported as OK,
    // with a warning on a line of its own.
    WritePreset(strMisnamed, Preset56());
    // Valid, but no unit receives it whole: its device byte would break its messages off.
    const std::string strHighDevice = folder.Path("high-device.vxa");
    messages = PresetMessages(Preset56());
    // Every message gets the same ID, so they still agree with one another. 0xA0 is above 0x7F,
    // the highest data byte MIDI carries, and the warning names the first message that holds it.
    for (CMessageSpec& message : messages) {
        message.m_nDeviceId = 0xA0;
    }
    WriteFileBytes(strHighDevice, EncodeFile(messages));

    const CToolResult result = RunTool({"check", strGood, strTruncated, strEight, strChecksum,
                                        strMisnamed, strHighDevice, strMissing});
    EXPECT_EQ(kFailure, result.m_nStatus);
    // The header message of a fixture takes 27 bytes; the module list comes second.
    EXPECT_TRUE(HasLinesInOrder(
        result.m_strOut,
        {strGood + ": OK (0x56 (.vxa) preset \"Fixture\", 14 modules, 1 modifier)",
         strTruncated + ": INVALID: is not a valid preset file: A SysEx message was not "
                        "formatted correctly (message 2 of 9, from byte 27)",
         strEight + ": INVALID: is not a valid preset file: The preset data contains the wrong "
                    "number of SysEx messages (the file holds 8 messages; a preset has 9)",
         strChecksum + ": INVALID: is not a valid preset file: A SysEx message contains corrupt "
                       "data (message 2 of 9, from byte 27)",
         strMisnamed + ": OK (0x56 (.vxa) preset \"Fixture\", 14 modules, 1 modifier)",
         strMisnamed + ": WARNING: its ending names 0x5A (.vxc), but it holds a 0x56 (.vxa) "
                       "preset",
         strHighDevice + ": OK (0x56 (.vxa) preset \"Fixture\", 14 modules, 1 modifier)",
         strHighDevice + ": WARNING: cannot travel over MIDI: message 1 of 9 holds 0xA0 at byte "
                         "4, its device ID, where MIDI carries bytes up to 0x7F alone",
         strMissing + ": INVALID: cannot be opened: Could not find \"" + strMissing +
             "\": No such file or directory"}));

    // The same good file twice: the run succeeds, so naming a file again is no error.
    const CToolResult good = RunTool({"check", strGood, strGood});
    EXPECT_EQ(kSuccess, good.m_nStatus) << good.m_strOut;
}
// A file that is not a preset, or a preset damaged in one place; what check says of it.
struct ReadFailureCase {
    const char* lpszName;
    // A plain function pointer, so a row can use a lambda only if it captures nothing. The bytes
    // are made when the test runs, not when the table is built.
    Bytes (*pfnBytes)();
    // "$M" is filled in as well: the byte at which the modifier list begins.
    const char* lpszSays; // after "INVALID: "; "$P" is the file's path, "$N" the preset's size
};

// GoogleTest finds this by its name and argument type and prints the row's name in a failure,
// where it would otherwise dump the struct's bytes.
void PrintTo(const ReadFailureCase& testCase, std::ostream* os) {
    *os << testCase.lpszName;
}

class ReadFailure : public ::testing::TestWithParam<ReadFailureCase> {};

// Shared by the four rows whose first byte is not 0xF0, the empty file among them.
const char* const kNotAPreset = "is not a preset file: it does not begin with a SysEx message: A "
                                "SysEx message was not formatted correctly";

// Damages the message list before it is encoded, so the framing and checksum are made for the
// damaged payload. A shortened list is therefore reported as a seek past its end and not as
// corrupt data.
Bytes WithMessages(void (*pfnDamage)(std::vector<CMessageSpec>& messages)) {
    std::vector<CMessageSpec> messages = PresetMessages(Preset56());
    pfnDamage(messages);
    return EncodeFile(messages);
}

const ReadFailureCase kReadFailureCases[] = {
    {"Empty", [] { return Bytes(); }, kNotAPreset},
    {"Jpeg",
     [] {
         // Holds 0xF7, the byte that ends a SysEx message, at index 11. An end without a beginning
         // must not make the file count as a preset.
         return Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F',
                      'I',  'F',  0x00, 0xF7, 0x01, 0xFF, 0xD9};
     },
     kNotAPreset},
    {"Wav",
     [] {
         return Bytes{'R', 'I', 'F', 'F', 0x24, 0x00, 0x00, 0x00, 'W',  'A',  'V',
                      'E', 'f', 'm', 't', ' ',  0x10, 0x00, 0x00, 0x00, 0x01, 0x00};
     },
     kNotAPreset},
    {"Text", [] { return Bytes{'S', 't', 'u', 'd', 'i', 'o', ' ', 'H', 'a', 'l', 'l', '\n'}; },
     kNotAPreset},
    {"StrayByteAfterTheNinthMessage",
     [] {
         // Nine whole messages and one byte more. Offsets count from 0, so the stray byte stands
         // at the size of the intact preset, which is what "$N" becomes.
         Bytes bytes = EncodePreset(Preset56());
         bytes.push_back(0x00);
         return bytes;
     },
     "is not a valid preset file: A SysEx message was not formatted correctly (data after the "
     "ninth message at byte $N)"},
    {"ShortModuleList",
     [] {
         // One byte is left of the payload. Reading it moves to byte 1, which is already the end,
         // so the next seek fails there.
         return WithMessages(
             [](std::vector<CMessageSpec>& messages) { messages[kModuleListMsg].m_payload = {0}; });
     },
     "is not a valid preset file: A seek went outside the data of \"$P\" (message 2 of 9, from "
     "byte 27: a seek from byte 1 ran past the end of its 1 byte of data)"},
    {"ShortModifierList",
     [] {
         // The seventh message, cut to two bytes. The messages before it are untouched, so its
         // offset can be worked out from an intact preset.
         return WithMessages([](std::vector<CMessageSpec>& messages) {
             messages[kModifierListMsg].m_payload = {0, 0};
         });
     },
     "is not a valid preset file: A seek went outside the data of \"$P\" (message 7 of 9, from "
     "byte $M: a seek from byte 1 ran past the end of its 2 bytes of data)"},
    {"HeaderTailByte",
     [] {
         // Index 1 of the tail is the second byte after the name. It should be 8, and with 7 there
         // the header itself is refused, hence message 1 and byte 0.
         CPresetSpec spec = Preset56();
         spec.m_tail[1] = 7;
         return EncodePreset(spec);
     },
     "is not a valid preset file: The preset data contains the wrong number of SysEx messages "
     "(message 1 of 9, from byte 0: the second byte after the name is 7, where a preset has 8)"},
};

// Replaces each occurrence of the mark and goes on searching behind the inserted text, so a
// replacement that holds the mark is not expanded again: "a$Pb" with "x$P" for "$P" gives "ax$Pb"
// and stops. The mark must not be empty, since an empty one is found at every position and the
// loop would not end.
std::string Replaced(std::string strText, const std::string& strMark, const std::string& strBy) {
    for (std::size_t n = strText.find(strMark); n != std::string::npos;
         n = strText.find(strMark, n + strBy.size())) {
        strText.replace(n, strMark.size(), strBy);
    }
    return strText;
}

TEST_P(ReadFailure, CheckSaysWhatWasFoundWhere) {
    CTempDir folder;
    const std::string strFile = folder.Path("file.vxa");
    const Bytes bytes = GetParam().pfnBytes();
    WriteFileBytes(strFile, bytes);
    // Where the modifier list begins: after the header, the module list and the four blocks.
    const std::vector<CMessageSpec> messages = PresetMessages(Preset56());
    std::size_t nModifierList = 0;
    // Adds up the encoded sizes of the messages before the modifier list. The first is the
    // header's 27 bytes, so the sum stands at 27 where the module list begins.
    for (int i = 0; i < kModifierListMsg; ++i) {
        nModifierList += EncodeMessage(messages[i]).size();
    }
    // The reader's message names the file by its absolute path, while the start of the output line
    // repeats the path as it was given.
    std::string strSays = Replaced(GetParam().lpszSays, "$P", fs::absolute(strFile).string());
    strSays = Replaced(strSays, "$N", std::to_string(EncodePreset(Preset56()).size()));
    strSays = Replaced(strSays, "$M", std::to_string(nModifierList));

    const CToolResult result = RunTool({"check", strFile});
    EXPECT_EQ(kFailure, result.m_nStatus);
    // The whole output is compared, so a second line or a stray warning fails the test as well.
    EXPECT_EQ(strFile + ": INVALID: " + strSays + "\n", result.m_strOut);
    const CToolResult info = RunTool({"info", strFile});
    // info gives the same reason word for word, but on standard error, after the program's name
    // and without "INVALID".
    EXPECT_EQ("presetconv: " + strFile + ": " + strSays + "\n", info.m_strErr);
}

// The row's name becomes the end of the test's name. GoogleTest wants such names unique and made
// of letters, digits and underscores, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Tool, ReadFailure, ::testing::ValuesIn(kReadFailureCases),
                         [](const ::testing::TestParamInfo<ReadFailureCase>& info) {
                             return std::string(info.param.lpszName);
                         });

TEST(Check, CountsInTheSingularForOne) {
    CTempDir folder;
    const std::string strFile = folder.Path("one.vxc");
    CPresetSpec spec = Preset5A();
    spec.m_modules.resize(1);
    spec.m_modifiers.resize(1);
    // Only one of the 14 modules is left, and a link that stayed could point to one that is gone.
    spec.m_modifiers[0].m_links.clear();
    WritePreset(strFile, spec);
    const CToolResult result = RunTool({"check", strFile});
    EXPECT_EQ(strFile + ": OK (0x5A (.vxc) preset \"Fixture\", 1 module, 1 modifier)\n",
              result.m_strOut);
}

// check and info search folders, and the folders inside them, for presets as convert does: a
// hidden file named as an ending alone is none, and what macOS leaves beside its copies is
// passed over with one note.
TEST(InfoCheck, TakeFoldersAsConvertDoes) {
    CTempDir folder;
    const std::string strLib = folder.Path("lib");
    fs::create_directories(strLib + "/Bank 2");
    WritePreset(strLib + "/b.vxb", Preset57());
    // The ending is in capitals on purpose: the search must take .VXA for .vxa and show the name
    // as it is on disk.
    WritePreset(strLib + "/Bank 2/a.VXA", Preset56());
    WriteFileBytes(strLib + "/Bank 2/damaged.vxd", {0xF0, 0x01});
    WriteFileBytes(strLib + "/notes.txt", {'h', 'i'});
    // A valid preset, so only its name can be what keeps it out of the results.
    WritePreset(strLib + "/.vxa", Preset56());
    WriteFileBytes(strLib + "/._b.vxb", {0x00, 0x05, 0x16, 0x07});
    WriteFileBytes(strLib + "/Bank 2/._a.VXA", {0x00, 0x05, 0x16, 0x07});
    fs::create_directories(strLib + "/__MACOSX/Bank 2");
    // Lies inside __MACOSX, which is passed over as one folder, so it is not counted by itself:
    // three "._" files are on disk, but the note says 2 files and 1 folder.
    WriteFileBytes(strLib + "/__MACOSX/Bank 2/._a.VXA", {0x00, 0x05, 0x16, 0x07});
    const std::string strNote = "presetconv: passed over 2 files and 1 folder that macOS leaves "
                                "beside what it copies (._NAME, __MACOSX): they hold no presets";
    const std::string strAlone = folder.Path("alone.vxc");
    WritePreset(strAlone, Preset5A());

    const CToolResult check = RunTool({"check", strLib, strAlone});
    EXPECT_EQ(kFailure, check.m_nStatus) << "the damaged preset in the tree";
    // Compares the complete list, which also proves that notes.txt, .vxa and the macOS files get
    // no line. The files in "Bank 2" come before b.vxb, and the file named by itself follows the
    // folder given before it.
    EXPECT_EQ(Lines(strLib +
                    "/Bank 2/a.VXA: OK (0x56 (.vxa) preset \"Fixture\", 14 modules, 1 "
                    "modifier)\n" +
                    strLib +
                    "/Bank 2/damaged.vxd: INVALID: is not a valid preset file: A SysEx "
                    "message was not formatted correctly (message 1 of 9, from byte 0)\n" +
                    strLib +
                    "/b.vxb: OK (0x57 (.vxb) preset \"Fixture\", 14 modules, 1 "
                    "modifier)\n" +
                    strAlone + ": OK (0x5A (.vxc) preset \"Fixture\", 14 modules, 2 modifiers)\n"),
              Lines(check.m_strOut));
    // The note goes to standard error, once for the whole run, so the report on standard output
    // stays free of it.
    EXPECT_EQ(std::vector<std::string>{strNote}, Lines(check.m_strErr));

    const CToolResult info = RunTool({"info", strLib});
    EXPECT_EQ(kFailure, info.m_nStatus);
    EXPECT_TRUE(
        HasLinesInOrder(info.m_strOut, {strLib + "/Bank 2/a.VXA", "product:     0x56 (.vxa)",
                                        strLib + "/b.vxb", "product:     0x57 (.vxb)"}))
        << info.m_strOut;
    EXPECT_NE(std::string::npos, info.m_strErr.find(strLib + "/Bank 2/damaged.vxd: is not a valid"))
        << info.m_strErr;
    const json all = json::parse(RunTool({"info", "--json", strLib}).m_strOut);
    // The damaged file keeps its place between the two good ones, so the entries follow the order
    // in which the files were found.
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ(strLib + "/Bank 2/a.VXA", all[0]["file"]);
    EXPECT_EQ(strLib + "/Bank 2/damaged.vxd", all[1]["file"]);
    EXPECT_EQ(strLib + "/b.vxb", all[2]["file"]);

    const std::string strEmpty = folder.Path("empty");
    fs::create_directories(strEmpty);
    // A folder without presets fails the run, so a mistyped folder does not pass for one whose
    // presets are all in order.
    const CToolResult none = RunTool({"check", strEmpty});
    EXPECT_EQ(kFailure, none.m_nStatus);
    EXPECT_EQ("presetconv: " + strEmpty + ": no preset files were found in the folder\n",
              none.m_strErr);
}

// Paths are shown as the system names them, UTF-8 here: a script can open the file it reads of,
// and a name's accents read as they are. A byte that is not UTF-8 is, in JSON, the lone
// surrogate that Python's os.fsencode turns back into it (PEP 383), which no name written out
// in characters can be taken for.
TEST(Info, GivesPathsInTheirOwnUtf8) {
    CTempDir folder;
    const std::string strAccented = folder.Path("Caf\xC3\xA9 Pad.vxa");
    WritePreset(strAccented, Preset56());
    // The byte 0xFF occurs nowhere in UTF-8, so this name cannot be written into JSON as it
    // stands.
    const std::string strNotUtf8 = folder.Path("Bank\xFF.vxa");
    WritePreset(strNotUtf8, Preset56());
    // This name really holds a backslash and the letters udcff, the same characters JSON uses to
    // escape the byte 0xFF of the name above. The two must stay apart.
    const std::string strSpelledOut = folder.Path("Bank\\udcff.vxa");
    WritePreset(strSpelledOut, Preset56());
    // No such file exists. It is how the text form shows the odd byte: a backslash, an x and two
    // hex digits.
    const std::string strShownNotUtf8 = folder.Path("Bank\\xFF.vxa");

    const CToolResult text = RunTool({"info", strAccented, strNotUtf8});
    ASSERT_EQ(kSuccess, text.m_nStatus) << text.m_strErr;
    EXPECT_EQ(strAccented, Lines(text.m_strOut).at(0));
    EXPECT_TRUE(HasLine(text.m_strOut, strShownNotUtf8)) << text.m_strOut;

    const CToolResult result = RunTool({"info", "--json", strAccented, strNotUtf8, strSpelledOut});
    // Searches the raw document, before a parser turns the escape into a character. The
    // spelled-out name cannot match here, because JSON doubles its backslash.
    EXPECT_NE(std::string::npos, result.m_strOut.find("\"" + folder.Path("Bank\\udcff.vxa") + "\""))
        << result.m_strOut;
    std::string strComplaint;
    EXPECT_TRUE(MatchesSchema(InfoSchemaPath(), result.m_strOut, strComplaint)) << strComplaint;
    // Each file opened again by the name the document gives it.
    CTempDir work;
    const std::string strDocument = work.Path("info.json");
    WriteFileBytes(strDocument, Bytes(result.m_strOut.begin(), result.m_strOut.end()));
    // Python reads the document, turns each name back into bytes and opens the file. For each it
    // prints the size and whether the name equals the second argument, the path with the byte
    // 0xFF.
    const CToolResult reopened = RunProgram(
        PRESETCONV_PYTHON,
        {"-c",
         "import json, os, sys\n"
         "for entry in json.load(open(sys.argv[1], encoding='utf-8')):\n"
         "    with open(os.fsencode(entry['file']), 'rb') as f:\n"
         "        print(len(f.read()), os.fsencode(entry['file']) == os.fsencode(sys.argv[2]))\n",
         strDocument, strNotUtf8});
    EXPECT_EQ(kSuccess, reopened.m_nStatus) << reopened.m_strErr;
    const std::string strSize = std::to_string(EncodePreset(Preset56()).size());
    // The three sizes show that each name opened a whole preset. Only the second line says True,
    // so the spelled-out name was not taken for the one with the odd byte.
    EXPECT_EQ(Lines(strSize + " False\n" + strSize + " True\n" + strSize + " False\n"),
              Lines(reopened.m_strOut));

    const CToolResult check = RunTool({"check", strAccented});
    EXPECT_EQ(strAccented + ": OK (0x56 (.vxa) preset \"Fixture\", 14 modules, 1 modifier)\n",
              check.m_strOut);
}
} // namespace

namespace {
// A copy the tool made is never the source of another: info asks it no conversion and names
// its original, in text and JSON, and explain sends to the original.
TEST(InfoCheck, AskACopyTheToolMadeNoConversion) {
    CTempDir folder;
    fs::create_directories(folder.Path("lib"));
    WritePreset(folder.Path("lib/Pad.vxb"), Preset57());
    // Run from inside the temporary folder, so that names stay relative and the expected texts can
    // say lib/Pad.vxb. The copy, lib/Pad.vxa, lands beside its original.
    ASSERT_EQ(kSuccess, RunTool({"convert", "--to", "vxa", "lib"}, folder.Path()).m_nStatus);
    const char* const kCopyLine =
        "converts to: not asked: it is presetconv's copy of lib/Pad.vxb, not an original";

    const CToolResult text = RunTool({"info", "lib"}, folder.Path());
    EXPECT_EQ(kSuccess, text.m_nStatus) << text.m_strErr;
    // The copy is listed first, with its reason in place of a list. The original after it is still
    // asked, and still converts to 0x56 although that copy exists.
    EXPECT_TRUE(HasLinesInOrder(text.m_strOut, {"lib/Pad.vxa", kCopyLine, "lib/Pad.vxb",
                                                "converts to:", "0x56 (.vxa)  yes"}))
        << text.m_strOut;

    const CToolResult result = RunTool({"info", "--json", "lib"}, folder.Path());
    const json all = json::parse(result.m_strOut);
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ("lib/Pad.vxb", all[0]["made_from"]);
    EXPECT_TRUE(all[0]["conversions"].empty());
    // The key is left out for an original, not set to null, so a reader should test whether it is
    // there.
    EXPECT_FALSE(all[1].contains("made_from"));
    EXPECT_EQ(4u, all[1]["conversions"].size());
    std::string strComplaint;
    EXPECT_TRUE(MatchesSchema(InfoSchemaPath(), result.m_strOut, strComplaint)) << strComplaint;
    json wrong = all;
    // Gives the original a source while it keeps its four conversions. The schema must refuse the
    // two together, though each is valid by itself.
    wrong[1]["made_from"] = "lib/Pad.vxa";
    EXPECT_FALSE(MatchesSchema(InfoSchemaPath(), wrong.dump(), strComplaint))
        << "a copy that is asked conversions";

    // explain refuses the copy as well and names the original to ask about, on standard error;
    // nothing is written to standard output.
    const CToolResult explain = RunTool({"explain", "--to", "vxc", "lib/Pad.vxa"}, folder.Path());
    EXPECT_EQ(kFailure, explain.m_nStatus);
    EXPECT_EQ("presetconv: lib/Pad.vxa: it is presetconv's copy of lib/Pad.vxb, not an original; "
              "explain lib/Pad.vxb for what converting the original changes\n",
              explain.m_strErr);
    EXPECT_EQ("", explain.m_strOut);

    // Changed by hand, it is an original again.
    WritePreset(folder.Path("lib/Pad.vxa"), Preset56());
    // The path is the same as before and only the contents are new, so a name alone does not make
    // a file a copy.
    EXPECT_TRUE(
        HasLine(RunTool({"info", "lib/Pad.vxa"}, folder.Path()).m_strOut, "0x57 (.vxb)  yes"));
}
} // namespace
