// Writes the example presets: one of each product, each a realistic preset that converts to
// every product. The presets are described below as the tests describe theirs (CPresetSpec),
// built by the tests' support and written by the library's own preset writer, so a file made
// here reads back as the preset described.
//
// Usage: GenerateExamples FOLDER

#include "conversion/ModuleCodes.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "preset/Preset.h"
#include "preset/Products.h"
#include "support/PresetBuilder.h"
#include "sysex/FailureWords.h"
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

#include <cstdio>
#include <string>

namespace {
// What main returns: 2 for a wrong number of arguments, 1 when an example does not convert or an
// exception reaches main, 0 when the four files are written.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

// Generate asks each example about the whole list, the example's own product included.
constexpr int kProducts[] = {kProduct56, kProduct57, kProduct5A, kProduct58};

// Module types of the family beside those the conversion rules name (conversion/ModuleCodes.h:
// type 0x14, the amp model whose layout differs from product to product, 'Q' to 'W', 'd' and
// 'n', which carry an on/off switch among their parameters, and the effect numbers the rules
// follow). The effect numbers of the amp model: 100 on 0x56, 101 on 0x58, 102 on 0x57 and 0x5A;
// of the filter: 600 on 0x56, 601 on the other products; 900 is module 4 of a 0x57 preset, where
// 0x5A keeps its gate.
constexpr BYTE kTypeInput = 0x01;
constexpr BYTE kTypeOutput = 0x02;
constexpr BYTE kTypeEq = 0x20;
constexpr BYTE kTypeFilter = 0x22;
constexpr BYTE kTypeDelay = 0x30;
constexpr BYTE kTypeChorus = 0x31;
constexpr BYTE kTypeReverb = 0x40;
constexpr BYTE kTypeT = 0x54;
constexpr BYTE kTypeU = 0x55;
constexpr BYTE kTypeV = 0x56;

constexpr BYTE kModifierLfo = 1;
constexpr BYTE kModifierEnvelope = 2;
constexpr BYTE kModifierPedal = 3;
constexpr BYTE kModifierStep = 5;
constexpr BYTE kModifierRandom = 7;

// In a link's first field, where a module's position would stand, this marks a link that points to
// no module.
constexpr BYTE kUnassigned = tagPARAM_LINK::kUnassigned;

// The value every header holds in its second byte after the name.
constexpr BYTE kHeaderTail1 = CPreset::kHeaderTail1;

// An example: its file's name and the preset, described as the tests describe theirs.
struct ExampleRow {
    // The bare name without a folder, a string literal that outlives the row. The extension goes
    // with the product: vxa for 0x56, vxb for 0x57, vxc for 0x5A and vxd for 0x58.
    const char* lpszFileName;
    CPresetSpec spec;
};

// Four blocks whose byte 4 holds the value the product's own presets hold there: first + k.
void AddBlocks(CPresetSpec& spec, BYTE nFirst) {
    // The blocks have different lengths (8, 5, 12 and 6 bytes) and hold bytes above 0x7F. MIDI
    // lets no such byte stand inside a system exclusive message, and 0xF7 would end one, so these
    // values reach the file only in packed form.
    spec.m_blocks[0] = {0x10, 0x20, 0x81, 0xFF, nFirst, 0x00, 0x7F, 0x42};
    // The sum is an int, which a braced list of bytes does not take without the cast. With nFirst
    // 6 the four blocks hold 6, 7, 8 and 9 at index 4.
    spec.m_blocks[1] = {0x11, 0x00, 0x00, 0x90, static_cast<BYTE>(nFirst + 1)};
    spec.m_blocks[2] = {0x12, 0x01, 0x02, 0x03, static_cast<BYTE>(nFirst + 2), 0xC0, 0x05, 0x06,
                        0x07, 0x08, 0xF7, 0x09};
    spec.m_blocks[3] = {0x13, 0x40, 0x40, 0x40, static_cast<BYTE>(nFirst + 3), 0xA5};
}

// The 0x56 example: fourteen modules, the amp model under effect 100 with five parameters and the
// filter under effect 600.
ExampleRow StudioHall() {
    ExampleRow row{"studio-hall.vxa", {}};
    // An alias into row, so what is filled in below is already in the row that is returned.
    CPresetSpec& spec = row.spec;
    spec.m_nProductId = kProduct56;
    spec.m_nDeviceId = 0x10;
    spec.m_strName = "Studio Hall";
    spec.m_nHeaderLead = 0x01;
    spec.m_nSharedByte1 = 0x02;
    spec.m_nSharedByte2 = 0x03;
    spec.m_tail = {0x00, kHeaderTail1, 0x01, 0x00};
    spec.m_nModuleListLead = 0x04;
    spec.m_nModifierListLead = 0x05;
    spec.m_nTrailerByte = 0x06;
    // A module row is type, position, effect number and parameters, each parameter a value and its
    // width. Here width 0 goes with values from 0 to 127, while 200 has width 1, 1000 width 2,
    // 0x012345 width 3 and -2 width 4. Positions count up from 0 in row order, and the links below
    // refer to them.
    spec.m_modules = {
        {kType14, 0, kEffect100, {{64, 0}, {200, 1}, {1000, 2}, {0x012345, 3}, {-2, 4}}},
        {kTypeInput, 1, 10, {{100, 0}, {0, 0}, {127, 0}}},
        {kTypeQ, 2, 310, {{20, 0}, {1, 0}, {300, 2}}},
        {kTypeR, 3, 320, {{1, 0}, {45, 0}}},
        {kTypeDelay, 4, 410, {{8, 0}, {255, 1}}},
        {kTypeFilter,
         5,
         kEffect600,
         {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}, {99, 0}}},
        {kTypeT, 6, 520, {{3, 0}, {1, 0}, {70000, 3}}},
        {kTypeEq, 7, 530, {{90, 0}, {1200, 2}, {7, 0}}},
        {kTypeU, 8, 540, {{0, 0}, {0, 0}}},
        {kTypeChorus, 9, 700, {{16, 0}, {100000, 4}}},
        {kTypeV, 10, 710, {{2, 0}, {1, 0}, {250, 1}}},
        {kTypeReverb, 11, 800, {{60, 0}, {2000, 2}, {3, 0}, {4, 0}}},
        {kTypeW, 12, 810, {{5, 0}, {0, 0}}},
        {kTypeOutput, 13, 20, {{127, 0}, {64, 0}}},
    };
    // A modifier row is its kind, its own parameters and its links. A link is a module's position,
    // the index of a parameter in that module, and two values with their widths. So {7, 1, {10,
    // 0}, {1000, 2}} reaches module 7, the kTypeEq row, at its second parameter, {1200, 2}.
    spec.m_modifiers = {
        {kModifierLfo,
         {{2, 0}, {500, 2}},
         {{0, 4, {0, 0}, {127, 0}},
          {7, 1, {10, 0}, {1000, 2}},
          {11, 0, {0, 0}, {255, 1}},
          {kUnassigned, 3, {0, 0}, {0, 0}}}},
        {kModifierKind130, {{0, 0}}, {{4, 1, {0, 0}, {200, 1}}, {13, 0, {20, 0}, {100, 0}}}},
        {kModifierStep,
         {{1, 0}, {3, 0}, {70000, 4}},
         {{0, 2, {1, 0}, {2, 0}}, {2, 1, {0, 0}, {1, 0}}}},
    };
    // The blocks start at 6 for products 0x56 and 0x58, and at 7 for 0x57 and 0x5A.
    AddBlocks(spec, 6);
    // Holds 0x83 and 0xF0, the byte that starts a system exclusive message, so this payload too
    // needs the packing.
    spec.m_stored = {0x01, 0x02, 0x83, 0x40, 0x00, 0xF0, 0x7F};
    return row;
}

// The 0x57 example and the longest, with sixteen modules. It has effect 900 at position 4 and
// carries effect 2100 in a kTypeN module at position 12.
ExampleRow StageLead() {
    ExampleRow row{"stage-lead.vxb", {}};
    CPresetSpec& spec = row.spec;
    spec.m_nProductId = kProduct57;
    spec.m_nDeviceId = 0x20;
    spec.m_strName = "Stage Lead";
    spec.m_nHeaderLead = 0x11;
    spec.m_nSharedByte1 = 0x12;
    spec.m_nSharedByte2 = 0x13;
    spec.m_tail = {0x01, kHeaderTail1, 0x00, 0x02};
    spec.m_nModuleListLead = 0x14;
    spec.m_nModifierListLead = 0x15;
    spec.m_nTrailerByte = 0x16;
    // The amp model has six parameters here, so its three-byte value stands at index 4, not at
    // index 3 as in the 0x56 example. A link to module 0 has to be chosen by this layout.
    spec.m_modules = {
        {kType14, 0, kEffect102, {{30, 0}, {180, 1}, {2500, 2}, {77, 0}, {0x020304, 3}, {5, 0}}},
        {kTypeInput, 1, 10, {{90, 0}, {1, 0}}},
        {kTypeQ, 2, 310, {{4, 0}, {0, 0}, {640, 2}}},
        {kTypeEq, 3, 530, {{50, 0}, {3000, 2}}},
        {kTypeS, 4, kEffect900, {{10, 0}, {0, 0}, {20, 0}, {300, 2}, {0, 0}}},
        // Drive and noise gate off: a unit without them plays the preset the same.
        {kTypeD, 5, kEffect2000, {{12, 0}, {0, 0}, {40, 0}, {90, 0}, {1, 0}}},
        {kTypeFilter, 6, kEffect601, {{15, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {60, 0}}},
        {kTypeT, 7, 520, {{3, 0}, {1, 0}, {70000, 3}}},
        {kTypeDelay, 8, 410, {{8, 0}, {255, 1}}},
        {kTypeU, 9, 540, {{1, 0}, {1, 0}}},
        {kTypeChorus, 10, 700, {{16, 0}, {100000, 4}}},
        {kTypeReverb, 11, 800, {{60, 0}, {2000, 2}, {3, 0}}},
        {kTypeN, 12, kEffect2100, {{0, 0}, {35, 0}}},
        {kTypeV, 13, 710, {{2, 0}, {1, 0}, {250, 1}}},
        {kTypeW, 14, 810, {{5, 0}, {1, 0}}},
        {kTypeOutput, 15, 20, {{127, 0}, {64, 0}}},
    };
    // Links go by position: 13 means the kTypeV row and 14 the kTypeW row. Inserting or removing a
    // module row above them means renumbering the later rows and these links together, or a link
    // reaches another module.
    spec.m_modifiers = {
        {kModifierLfo,
         {{1, 0}, {400, 2}},
         {{0, 3, {0, 0}, {100, 0}},
          {6, 1, {5, 0}, {1000, 2}},
          {12, 1, {0, 0}, {64, 0}},
          {13, 0, {10, 0}, {20, 0}}}},
        {kModifierPedal,
         {{0, 0}},
         {{5, 0, {0, 0}, {127, 0}}, {0, 4, {1, 0}, {2, 0}}, {14, 1, {0, 0}, {300, 2}}}},
        {kModifierKind130, {{0, 0}}, {{2, 2, {0, 0}, {127, 0}}}},
    };
    AddBlocks(spec, 7);
    spec.m_stored = {0x21, 0x00, 0x90, 0x91};
    return row;
}

// The 0x5A example, with fifteen modules. Effect 2100 sits in the kTypeS module at position 4,
// where the 0x57 example has effect 900.
ExampleRow AmbientPad() {
    ExampleRow row{"ambient-pad.vxc", {}};
    CPresetSpec& spec = row.spec;
    spec.m_nProductId = kProduct5A;
    spec.m_nDeviceId = 0x30;
    spec.m_strName = "Ambient Pad";
    spec.m_nHeaderLead = 0x21;
    spec.m_nSharedByte1 = 0x22;
    spec.m_nSharedByte2 = 0x23;
    spec.m_tail = {0x02, kHeaderTail1, 0x03, 0x04};
    spec.m_nModuleListLead = 0x24;
    spec.m_nModifierListLead = 0x25;
    spec.m_nTrailerByte = 0x26;
    spec.m_modules = {
        {kType14, 0, kEffect102, {{25, 0}, {150, 1}, {4000, 2}, {11, 0}, {0x030201, 3}, {-100, 4}}},
        {kTypeInput, 1, 10, {{80, 0}, {0, 0}}},
        {kTypeR, 2, 320, {{0, 0}, {45, 0}, {900, 2}}},
        {kTypeEq, 3, 530, {{70, 0}, {1500, 2}}},
        {kTypeS, 4, kEffect2100, {{9, 0}, {1, 0}, {33, 0}}},
        {kTypeD, 5, kEffect2000, {{6, 0}, {0, 0}, {30, 0}, {60, 0}, {2, 0}}},
        {kTypeFilter, 6, kEffect601, {{40, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {kTypeDelay, 7, 410, {{8, 0}, {200, 1}}},
        {kTypeT, 8, 520, {{2, 0}, {0, 0}, {80000, 3}}},
        {kTypeChorus, 9, 700, {{16, 0}, {123456, 4}}},
        {kTypeU, 10, 540, {{1, 0}, {0, 0}}},
        {kTypeReverb, 11, 800, {{60, 0}, {2000, 2}, {3, 0}}},
        {kTypeV, 12, 710, {{2, 0}, {1, 0}, {250, 1}}},
        {kTypeW, 13, 810, {{5, 0}, {1, 0}, {12, 0}}},
        {kTypeOutput, 14, 20, {{127, 0}, {64, 0}}},
    };
    // No link reaches an on/off switch, so that the preset converts to every product; the
    // macro modifier, which the other products lack, is dropped on the way.
    spec.m_modifiers = {
        {kModifierLfo,
         {{3, 0}, {250, 1}},
         {{0, 4, {0, 0}, {127, 0}},
          {5, 3, {0, 0}, {64, 0}},
          {4, 0, {1, 0}, {9, 0}},
          {13, 2, {0, 0}, {1000, 2}}}},
        {kModifierEnvelope, {{0, 0}, {1, 0}}, {{7, 0, {10, 0}, {20, 0}}, {2, 1, {0, 0}, {127, 0}}}},
        {kModifierKind130,
         {{0, 0}},
         {{kUnassigned, 0, {0, 0}, {0, 0}},
          {kUnassigned, 0, {0, 0}, {0, 0}},
          {kUnassigned, 0, {0, 0}, {0, 0}}}},
    };
    AddBlocks(spec, 7);
    // The one example whose stored message has an empty payload.
    spec.m_stored = {};
    return row;
}

// The 0x58 example, with fourteen modules and no kTypeD row. Its amp model, effect 101, is the
// longest of the four with seven parameters.
ExampleRow CleanChorus() {
    ExampleRow row{"clean-chorus.vxd", {}};
    CPresetSpec& spec = row.spec;
    spec.m_nProductId = kProduct58;
    spec.m_nDeviceId = 0x40;
    spec.m_strName = "Clean Chorus";
    spec.m_nHeaderLead = 0x31;
    spec.m_nSharedByte1 = 0x32;
    spec.m_nSharedByte2 = 0x33;
    spec.m_tail = {0x03, kHeaderTail1, 0x05, 0x06};
    spec.m_nModuleListLead = 0x34;
    spec.m_nModifierListLead = 0x35;
    spec.m_nTrailerByte = 0x36;
    spec.m_modules = {
        {kType14,
         0,
         kEffect101,
         {{50, 0}, {220, 1}, {1800, 2}, {44, 0}, {0x040506, 3}, {9, 0}, {66, 0}}},
        {kTypeInput, 1, 10, {{110, 0}, {1, 0}}},
        {kTypeQ, 2, 310, {{6, 0}, {1, 0}, {512, 2}}},
        {kTypeEq, 3, 530, {{40, 0}, {2200, 2}}},
        {kTypeS, 4, kEffect2100, {{3, 0}, {0, 0}, {17, 0}}},
        {kTypeFilter, 5, kEffect601, {{35, 0}, {7, 0}, {6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}}},
        {kTypeT, 6, 520, {{4, 0}, {1, 0}, {90000, 3}}},
        {kTypeDelay, 7, 410, {{8, 0}, {128, 1}}},
        {kTypeU, 8, 540, {{0, 0}, {1, 0}}},
        {kTypeChorus, 9, 700, {{16, 0}, {-1, 4}}},
        {kTypeV, 10, 710, {{2, 0}, {0, 0}, {199, 1}}},
        {kTypeReverb, 11, 800, {{60, 0}, {2400, 2}, {3, 0}}},
        {kTypeW, 12, 810, {{5, 0}, {0, 0}}},
        {kTypeOutput, 13, 20, {{127, 0}, {64, 0}}},
    };
    // Three links of the first modifier reach module 0, at parameters 3, 5 and 6. Index 6 exists
    // only in this seven-parameter amp model; moved to another example, that link would point past
    // the end.
    spec.m_modifiers = {
        {kModifierLfo,
         {{4, 0}, {700, 2}},
         {{0, 3, {0, 0}, {127, 0}},
          {0, 5, {0, 0}, {90, 0}},
          {0, 6, {1, 0}, {2, 0}},
          {7, 1, {10, 0}, {1000, 2}},
          {11, 0, {0, 0}, {255, 1}}}},
        {kModifierKind130, {{0, 0}}, {{4, 1, {0, 0}, {1, 0}}, {kUnassigned, 0, {0, 0}, {0, 0}}}},
        {kModifierRandom, {{2, 0}, {300, 2}, {70000, 4}}, {{0, 4, {1, 0}, {2, 0}}}},
    };
    AddBlocks(spec, 6);
    spec.m_stored = {0x55, 0xAA, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    return row;
}

// Writes the preset to strPath. Failures leave as a thrown CException pointer, which main catches
// and deletes.
void WritePreset(const CPreset& preset, const std::string& strPath) {
    CSysExFile<CQuarnSysExMsg> file;
    // Made before the call so that Open can report the cause of a failure in it. This function
    // owns the object until it either throws or deletes it.
    CFileException* pError = new CFileException(CFileException::none, CFileException::kNoOsError);
    if (!file.Open(strPath.c_str(),
                   CFile::modeCreate | CFile::modeWrite | CFile::osReplaceAtomically, pError)) {
        // The throw hands the object over to main's handler, so it must not be deleted here.
        throw pError;
    }
    // The file is open and the object is no longer needed. Deleting it before the write means that
    // an exception from WriteSysEx or Close does not leak it.
    pError->Delete();
    preset.WriteSysEx(file);
    // Closed here, before Generate prints the path, so a path is printed only once closing has
    // returned without an exception.
    file.Close();
}

// Builds one example, checks it and writes it. False means that a product refuses it, and then
// nothing is written for this row; errors in writing come out as exceptions instead.
bool Generate(const ExampleRow& row, const std::string& strFolder) {
    CPreset preset;
    BuildPreset(row.spec, preset);
    // All products are asked before the file is opened, so a description that was changed wrongly
    // does not replace an example already in the folder. The first refusal ends the check, so
    // later products go unreported.
    for (int nProduct : kProducts) {
        if (!preset.CanConvert(nProduct)) {
            std::fprintf(stderr, "%s: does not convert to product %s\n", row.lpszFileName,
                         CodeText(static_cast<BYTE>(nProduct)).c_str());
            return false;
        }
    }
    // With the folder "out" the first example goes to out/studio-hall.vxa.
    const std::string strPath = strFolder + "/" + row.lpszFileName;
    WritePreset(preset, strPath);
    // Paths go to standard output and complaints to standard error, so the output can be read as
    // the list of files written.
    std::printf("%s\n", strPath.c_str());
    return true;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: GenerateExamples FOLDER\n");
        return kExitUsage;
    }
    const std::string strFolder = argv[1];
    try {
        // The four rows are built before the first is written, and the list lives until the loop
        // ends, so the reference stays valid.
        for (const ExampleRow& row : {StudioHall(), StageLead(), AmbientPad(), CleanChorus()}) {
            // The first refused example ends the run. Files written for the rows before it stay in
            // the folder.
            if (!Generate(row, strFolder)) {
                return kExitFailure;
            }
        }
    } catch (CException* e) {
        char szText[CException::kMaxMessageLength];
        e->GetErrorMessage(szText, sizeof szText);
        std::fprintf(stderr, "GenerateExamples: %s\n", szText);
        // Exceptions are thrown as pointers, so the handler has to release the object itself, and
        // only after its text has been copied into szText.
        e->Delete();
        return kExitFailure;
    }
    return kExitOk;
}
