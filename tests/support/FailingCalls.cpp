/*
 * Holds a table of ConvertPreset calls that must fail, each with its result and report text, and
 * the helpers that build their sources. A row is only a function until a test calls pfnMake with a
 * temporary folder; that call writes the source and any obstacle at the destination, then returns
 * the arguments. A test should ask CanMake first, because one row depends on a file of the system.
 * The sources share one file name, so a folder holds one source at a time.
 */
#include "support/FailingCalls.h"

#include "NativePresetConversionServer.h"
#include "support/DriverFixture.h"

#include <sys/stat.h>

const char kBadFormatText[] = "A SysEx message was not formatted correctly";
const char kBadProcedureText[] = "A SysEx message contains an invalid Procedure ID";
const char kCorruptText[] = "A SysEx message contains corrupt data";
const char kWrongCountText[] = "The preset data contains the wrong number of SysEx messages";
const char kBadCountText[] = "The preset contains an invalid count";
const char kInvalidArgumentText[] = "An invalid argument was encountered";
const char kOutOfMemoryText[] = "Out of memory";

// Reading starts at offset 0, an address that is not mapped in the process, so the open succeeds
// and the first read gives an input/output error.
const char kUnreadableFile[] = "/proc/self/mem";

std::string Source(const CTempDir& dir, const Bytes& bytes) {
    const std::string strPath = dir.Path("source.vxa");
    WriteFileBytes(strPath, bytes);
    return strPath;
}

std::string Source(const CTempDir& dir, const CPresetSpec& spec) {
    return Source(dir, EncodePreset(spec));
}

std::string ExampleSource(const CTempDir& dir) {
    return Source(dir, ExampleSourceBytes());
}

namespace {

// The lambdas capture nothing, which lets them convert to the plain function pointer pfnMake. What
// a row needs must come from the folder or from constants.
const std::vector<tagFAILING_CALL_CASE> kFailingCalls = {
    // Sources that cannot be read: one that cannot be opened holds no messages.
    {"MissingSource", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         return tagFAILING_CALL{dir.Path("missing.vxa"), {dir.Path("out.vxb")}, kWrongCountText};
     }},
    {"SourceIsAFolder", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         return tagFAILING_CALL{dir.Path(), {dir.Path("out.vxb")}, kWrongCountText};
     }},
    {"EmptySourcePath", PRESETCONV_PRESET_ERROR,
     [](const CTempDir& dir) {
         return tagFAILING_CALL{"", {dir.Path("out.vxb")}, kWrongCountText};
     }},
    {"SourceThatCannotBeRead", PRESETCONV_FILE_ERROR,
     [](const CTempDir&) {
         // The destination list is empty, so the failure can come from the source alone.
         return tagFAILING_CALL{kUnreadableFile,
                                {},
                                "A hardware input/output error occurred on " +
                                    Quoted(kUnreadableFile) + ": Input/output error"};
     }},
    // The destination: every failure there gives 64, with the failure's own text.
    {"ConversionFails", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         CPresetSpec spec = BlockedPreset();
         // Four bytes have the indexes 0 to 3, so there is no byte 4 to rewrite. The other blocks
         // keep five bytes, which leaves this one as the cause.
         spec.m_blocks[3] = {1, 2, 3, 4}; // byte 4 is rewritten
         return tagFAILING_CALL{Source(dir, spec), {dir.Path("out.vxd")}, kInvalidArgumentText};
     }},
    {"CanConvertFails", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         // A noise gate that is on, and no module 4 to take it.
         CPresetSpec spec = BlockedPreset();
         spec.m_nProductId = 0x57;
         spec.AddModule({0x6E, 0, 2100, {{1, 0}, {0, 0}}});
         return tagFAILING_CALL{Source(dir, spec), {dir.Path("out.vxc")}, kInvalidArgumentText};
     }},
    {"WritingFails", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         // 255 parameters, and two more on 0x58.
         CPresetSpec spec = BlockedPreset();
         // A count is stored in one byte, so 255 parameters still fit, while 257 after the
         // conversion do not.
         spec.AddModule({0x14, 0, 100, std::vector<tagPARAM>(255, tagPARAM{1, 0})});
         return tagFAILING_CALL{Source(dir, spec), {dir.Path("out.vxd")}, kBadCountText};
     }},
    {"DestinationFolderMissing", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         const std::string strDestination = dir.Path("missing/out.vxb");
         return tagFAILING_CALL{ExampleSource(dir),
                                {strDestination},
                                "Could not find " + Quoted(strDestination) +
                                    ": No such file or directory"};
     }},
    {"DestinationUnderAFile", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         // A regular file stands where the path needs a folder, which the system reports
         // differently from a missing folder.
         WriteFileBytes(dir.Path("file"), {1});
         const std::string strDestination = dir.Path("file/out.vxb");
         return tagFAILING_CALL{ExampleSource(dir),
                                {strDestination},
                                "The path is not valid: " + Quoted(strDestination) +
                                    ": Not a directory"};
     }},
    {"DestinationIsAFolder", PRESETCONV_OTHER_ERROR,
     [](const CTempDir& dir) {
         const std::string strDestination = dir.Path("folder.vxb");
         // The folder takes the destination's own name, so the path resolves but cannot be opened
         // for writing.
         EXPECT_EQ(::mkdir(strDestination.c_str(), 0755), 0);
         return tagFAILING_CALL{ExampleSource(dir),
                                {strDestination},
                                "The path is not valid: " + Quoted(strDestination) +
                                    ": Is a directory"};
     }},
};
} // namespace

const std::vector<tagFAILING_CALL_CASE>& FailingCalls() {
    return kFailingCalls;
}

// The row is found by its name, so renaming it in the table means renaming it here. The other rows
// need nothing beyond the temporary folder and the examples.
bool CanMake(const tagFAILING_CALL_CASE& c) {
    return std::string(c.lpszName) != "SourceThatCannotBeRead" || PathExists(kUnreadableFile);
}

std::string Quoted(const std::string& strPath) {
    return "\"" + strPath + "\"";
}

CPresetSpec BlockedPreset() {
    CPresetSpec spec;
    spec.m_nProductId = 0x56;
    for (Bytes& block : spec.m_blocks) {
        // Five bytes are the shortest block that has a byte 4.
        block = {1, 2, 3, 4, 6};
    }
    return spec;
}

const Bytes& ExampleSourceBytes() {
    static const Bytes bytes = ReadFileBytes(ExamplePath("studio-hall.vxa"));
    return bytes;
}
