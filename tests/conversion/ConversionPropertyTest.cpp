// Generated presets converted between every pair of the four products. The rules the checks
// hold the conversion to are written out here, apart from the code under test: whether a preset
// can be converted, and which conversions must fail; where each link goes or that it is cut; the
// number of modules; and every field that a conversion leaves alone, taken from the source. The
// result is renumbered, has no empty entry, its links name the parameters they named before, and
// it writes and reads back unchanged.

#include "conversion/ConversionFixture.h"
#include "support/ExpectThrow.h"
#include "support/PresetBuilder.h"
#include "support/RaisedFailure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <map>
#include <random>

namespace {
constexpr int kPresets = 400;
constexpr std::uint32_t kFirstSeed = 20240601;
constexpr int kFourProducts[] = {kProduct56, kProduct57, kProduct58, kProduct5A};
// Every pair converts at least this share of the generated presets, in percent.
constexpr int kMinConvertedPercent = 15;

// A parameter value that names the module and parameter it was generated for: even, and far
// above what a conversion writes or the merge and the split make of a value by adding or taking
// away 3.
constexpr int kTagBase = 0x2000;
int Tag(int nModule, int nParam) {
    return kTagBase + (nModule * 32 + nParam) * 2;
}
bool IsTag(int nValue) {
    return nValue >= kTagBase && (nValue - kTagBase) % 2 == 0;
}

// ---- The rules -------------------------------------------------------------------------------

constexpr int kNoFlag = 255;
constexpr int kCut = -1;
constexpr int kLastIndex = 255;

// The index of a module's flag parameter, by its type.
int FlagIndex(const CFxModule& module) {
    switch (module.m_nType) {
    case kTypeR:
        return 0;
    case kTypeQ:
    case kTypeS:
    case 0x54:
    case 0x55:
    case 0x56:
    case kTypeW:
    case kTypeD:
        return 1;
    case kTypeN:
        return module.m_nProductId == kProduct57 ? 0 : 1;
    default:
        return kNoFlag;
    }
}

bool HasFlagParam(const CFxModule& module) {
    return FlagIndex(module) < module.m_params.GetSize();
}

// The caller has made sure that the module has its flag parameter.
bool FlagSet(const CFxModule& module) {
    return module.m_params.GetAt(FlagIndex(module)).nValue != 0;
}

// Whether a module of the generator's (whose flag types all have their flag parameter) refuses
// the target.
bool ModuleRefuses(const CFxModule& module, int nTarget) {
    const bool bOldTarget = IsOld(nTarget);
    switch (module.m_nProductId) {
    case kProduct57:
        if (bOldTarget) {
            return (module.m_nType == kTypeD || module.m_nType == kTypeN) && FlagSet(module);
        }
        return nTarget == kProduct5A && module.m_nEffectId == kEffect2100;
    case kProduct5A:
        if (bOldTarget) {
            return (module.m_nType == kTypeS && module.m_nEffectId == kEffect2101) ||
                   (module.m_nType == kTypeD && FlagSet(module));
        }
        return nTarget == kProduct57 && module.m_nEffectId == kEffect2101;
    default:
        return false;
    }
}

// Whether the modifier pass keeps a modifier of the source.
bool KeepsModifier(const CPreset& source, const CModifier& modifier, int nTarget) {
    if (modifier.m_nProductId != kProduct5A || nTarget == kProduct5A) {
        return true;
    }
    if (modifier.m_nType == kModifierKind130) {
        return false;
    }
    for (int k = 0; k < modifier.m_links.GetSize(); ++k) {
        const tagPARAM_LINK& link = modifier.m_links.GetAt(k);
        if (link.nModule != tagPARAM_LINK::kUnassigned &&
            link.nParam == FlagIndex(*source.m_modules.GetAt(link.nModule))) {
            return false;
        }
    }
    return true;
}

enum class Answer { kYes, kNo, kRaises };

// What CanConvert must answer: the first module that refuses decides; then the first modifier.
Answer ExpectedCanConvert(const CPreset& source, int nTarget) {
    const int nSource = source.m_nProductId;
    for (int i = 0; i < source.m_modules.GetSize(); ++i) {
        const CFxModule& module = *source.m_modules.GetAt(i);
        if (!ModuleRefuses(module, nTarget)) {
            continue;
        }
        if (nSource == kProduct5A && nTarget == kProduct57) {
            return module.m_nType == kTypeS ? Answer::kYes : Answer::kNo;
        }
        if (nSource == kProduct57 && nTarget == kProduct5A && module.m_nType == kTypeN) {
            if (!FlagSet(module)) {
                return Answer::kYes;
            }
            const CFxModule& module4 = *source.m_modules.GetAt(4);
            if (!HasFlagParam(module4)) {
                return Answer::kRaises;
            }
            return FlagSet(module4) ? Answer::kNo : Answer::kYes;
        }
        return Answer::kNo;
    }
    for (int i = 0; i < source.m_modifiers.GetSize(); ++i) {
        const CModifier& modifier = *source.m_modifiers.GetAt(i);
        if (!KeepsModifier(source, modifier, nTarget)) {
            return modifier.m_nType == kModifierKind130 ? Answer::kYes : Answer::kNo;
        }
    }
    return Answer::kYes;
}

// The number of modules after the structural edits.
int ExpectedModuleCount(const CPreset& source, int nTarget) {
    const int nSource = source.m_nProductId;
    const int nCount = source.m_modules.GetSize();
    if (IsOld(nSource)) {
        return nCount + (nTarget == kProduct57 ? 2 : nTarget == kProduct5A ? 1 : 0);
    }
    if (nSource == kProduct57) {
        return nCount - (IsOld(nTarget) ? 2 : nTarget == kProduct5A ? 1 : 0);
    }
    return nCount + (IsOld(nTarget) ? -1 : nTarget == kProduct57 ? 1 : 0);
}

// The new index of parameter p of a type-0x14 module, by the module's product and the target.
int Type14Index(int nProduct, int nTarget, int p) {
    const bool bNew = nProduct == kProduct57 || nProduct == kProduct5A;
    const bool bNewTarget = nTarget == kProduct57 || nTarget == kProduct5A;
    if (nProduct == kProduct56 && bNewTarget) {
        return p < 3 ? p : p + 1;
    }
    if (nProduct == kProduct58 && nTarget == kProduct56) {
        return p <= 4 ? p : kCut;
    }
    if (nProduct == kProduct58 && bNewTarget) {
        static const int kMoved[] = {0, 1, 2, 4, 5, kCut, 3};
        return p < 7 ? kMoved[p] : p - 1;
    }
    if (bNew && nTarget == kProduct56) {
        return p < 3 ? p : p == 3 ? kCut : p - 1;
    }
    if (bNew && nTarget == kProduct58) {
        return p < 3 ? p : p == 3 ? 6 : p - 1;
    }
    return p;
}

struct tagLINK_END {
    int nModule; // kCut: the link is cut
    int nParam;
};

// Where a link to parameter p of source module a goes.
tagLINK_END ExpectedLink(const CPreset& source, int nTarget, int a, int p) {
    const int nSource = source.m_nProductId;
    int b = a;
    if (IsOld(nSource) && nTarget == kProduct57) {
        b = a < 5 ? a : a <= 10 ? a + 1 : a + 2;
    } else if (IsOld(nSource) && nTarget == kProduct5A) {
        b = a < 5 ? a : a + 1;
    } else if (nSource == kProduct57 && IsOld(nTarget)) {
        b = a == 5 || a == 12 ? kCut : a < 5 ? a : a <= 11 ? a - 1 : a - 2;
    } else if (nSource == kProduct57 && nTarget == kProduct5A) {
        b = a == 12 ? (FlagSet(*source.m_modules.GetAt(12)) ? 4 : kCut) : a < 12 ? a : a - 1;
    } else if (nSource == kProduct5A && IsOld(nTarget)) {
        b = a == 5 ? kCut : a < 5 ? a : a - 1;
    } else if (nSource == kProduct5A && nTarget == kProduct57) {
        b = a == 4   ? (source.m_modules.GetAt(4)->m_nEffectId == kEffect2101 ? 12 : 4)
            : a < 12 ? a
                     : a + 1;
    }
    if (b == kCut) {
        return {kCut, p};
    }
    const CFxModule& module = *source.m_modules.GetAt(a);
    int q = p;
    if (module.m_nType == kType14) {
        q = Type14Index(module.m_nProductId, nTarget, p);
    } else if (nSource == kProduct57 && nTarget == kProduct5A && a == 12) {
        q = p >= 1 ? p + 1 : p; // merged: parameter 1 put in
    } else if (nSource == kProduct5A && nTarget == kProduct57 && b == 12) {
        q = p >= 1 ? p - 1 : p; // split: parameter 1 taken out
    }
    if (q == kCut || q > kLastIndex) {
        return {kCut, p};
    }
    return {b, q};
}

class CGenerator {
public:
    explicit CGenerator(std::uint32_t nSeed) : m_rng(nSeed) {}

    void Fill(CPreset& preset) {
        const int nProduct = kFourProducts[Below(4)];
        FillPreset(preset, nProduct, 13 + Below(28));
        preset.m_nDeviceId = static_cast<BYTE>(Below(128));
        preset.m_nHeaderLead = static_cast<BYTE>(Below(256));
        preset.m_nSharedByte1 = static_cast<BYTE>(Below(256));
        preset.m_nSharedByte2 = static_cast<BYTE>(Below(256));
        preset.m_nTrailerByte = static_cast<BYTE>(Below(256));
        preset.m_strName = "Generated";
        for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
            FillModule(*preset.m_modules.GetAt(i), nProduct, i);
        }
        if (nProduct == kProduct5A && Chance(15)) {
            // Module 4 of effect 2101 with its flag at parameter 0, behind an 'S' module of
            // effect 2101 that refuses first, so that 0x5A to 0x57 accepts it: the split takes
            // out its parameter 1, and a link to that lands on parameter 0.
            SetFields(*preset.m_modules.GetAt(3), kTypeS, kEffect2101);
            FillParams(*preset.m_modules.GetAt(3), 3, 3, 50);
            SetFields(*preset.m_modules.GetAt(4), kTypeR, kEffect2101);
            FillParams(*preset.m_modules.GetAt(4), 4, 3 + Below(4), 50);
        }
        for (CKavloContainer& block : preset.m_blocks) {
            for (int i = 0; i < block.m_bytes.GetSize(); ++i) {
                block.m_bytes[i] = static_cast<BYTE>(Below(256));
            }
        }
        const int nModifiers = Below(5);
        for (int i = 0; i < nModifiers; ++i) {
            FillModifier(preset, AddModifier(preset, Chance(15) ? kModifierKind130 : Kind(), {}));
        }
    }

private:
    int Below(int n) { return static_cast<int>(m_rng() % static_cast<std::uint32_t>(n)); }
    bool Chance(int nPercent) { return Below(100) < nPercent; }
    BYTE Kind() { return static_cast<BYTE>(1 + Below(129)); }

    tagPARAM TagParam(int nModule, int nParam) {
        if (Chance(25)) {
            return P(Below(128)); // a small value, no tag
        }
        return P(Tag(nModule, nParam), Chance(50) ? 2 : 4);
    }

    // Parameters with tags; the flag parameter, if any, set with the given chance.
    void FillParams(CFxModule& module, int nIndex, int nCount, int nFlagPercent) {
        module.m_params.RemoveAll();
        for (int p = 0; p < nCount; ++p) {
            module.m_params.Add(TagParam(nIndex, p));
        }
        const int nFlag = FlagIndex(module);
        if (nFlag < nCount) {
            module.m_params[nFlag] =
                Chance(nFlagPercent) ? P(Tag(nIndex, nFlag), 2) : P(0, Below(2));
        }
    }

    void FillModule(CFxModule& module, int nProduct, int i) {
        static const BYTE kFlagTypes[] = {kTypeQ, kTypeR, kTypeS, 0x54,  0x55,
                                          0x56,   kTypeW, kTypeD, kTypeN};
        static const BYTE kPlainTypes[] = {0x01, 0x02, 0x20, 0x41, 0x50, 0x58, 0x65, 0x70};
        // The modules that the edits of the product's layout act on, most of the time.
        if ((nProduct == kProduct57 || nProduct == kProduct5A) && i == 5 && Chance(85)) {
            SetFields(module, kTypeD, kEffect2000);
            FillParams(module, i, 5, 20);
            return;
        }
        if (nProduct == kProduct57 && i == 12 && Chance(85)) {
            SetFields(module, kTypeN, kEffect2100);
            FillParams(module, i, 2 + Below(4), 50);
            return;
        }
        if (nProduct == kProduct5A && i == 4 && Chance(60)) {
            SetFields(module, kTypeS, Chance(80) ? kEffect2101 : kEffect2000);
            FillParams(module, i, 3 + Below(4), 50);
            return;
        }
        const int nKind = Below(100);
        if (nKind < 25) {
            // Type 0x14 in the layout of its product.
            const bool bNew = nProduct == kProduct57 || nProduct == kProduct5A;
            SetFields(module, kType14,
                      bNew ? kEffect102 : (nProduct == kProduct56 ? kEffect100 : kEffect101));
            FillParams(module, i, bNew ? 6 : (nProduct == kProduct56 ? 5 : 7), 0);
        } else if (nKind < 60) {
            const int nEffect = Below(100);
            const WORD nEffectId = nEffect < 5    ? kEffect2100
                                   : nEffect < 10 ? kEffect2101
                                   : nEffect < 20 ? kEffect601
                                                  : static_cast<WORD>(3000 + Below(50));
            SetFields(module, kFlagTypes[Below(9)], nEffectId);
            FillParams(module, i, nEffectId == kEffect601 ? 7 + Below(2) : 2 + Below(6), 20);
        } else {
            const WORD nEffectId = Chance(10)  ? kEffect601
                                   : Chance(3) ? kEffect2101
                                               : static_cast<WORD>(1 + Below(999));
            SetFields(module, kPlainTypes[Below(8)], nEffectId);
            FillParams(module, i, nEffectId == kEffect601 ? 7 + Below(2) : Below(9), 0);
        }
    }

    static void SetFields(CFxModule& module, BYTE nType, WORD nEffectId) {
        module.m_nType = nType;
        module.m_nEffectId = nEffectId;
    }

    void FillModifier(CPreset& preset, CModifier& modifier) {
        const int nLinks = Below(6);
        for (int i = 0; i < nLinks; ++i) {
            tagPARAM_LINK link = Link(tagPARAM_LINK::kUnassigned, Below(10));
            link.value1 = P(Below(128));
            link.value2 = P(Below(70000), 4);
            if (!Chance(20)) {
                // Now and then a link to an effect-2101 module 4 of 0x5A, whose parameters the
                // split of 0x5A to 0x57 moves; to its parameter 1, which the split takes out,
                // where the flag lies elsewhere: such a link lands on parameter 0.
                const CFxModule& module4 = *preset.m_modules.GetAt(4);
                const bool bToModule4 = preset.m_nProductId == kProduct5A &&
                                        module4.m_nEffectId == kEffect2101 && Chance(25);
                const int a = bToModule4 ? 4 : Below(preset.m_modules.GetSize());
                const CFxModule& module = *preset.m_modules.GetAt(a);
                const int nParams = module.m_params.GetSize();
                int p = nParams > 0 ? Below(nParams) : 0;
                if (bToModule4 && FlagIndex(module4) != 1 && Chance(50)) {
                    p = 1;
                }
                // A link to a flag parameter keeps a 0x5A preset from converting; let few do.
                if (p == FlagIndex(module) && nParams > 1 && Chance(80)) {
                    p = (p + 1) % nParams;
                }
                link.nModule = static_cast<BYTE>(a);
                link.nParam = static_cast<BYTE>(Chance(5) ? nParams + Below(3) : p);
            }
            modifier.m_links.Add(link);
        }
    }

    std::mt19937 m_rng;
};

// Why converting must fail with the invalid-argument error, or null when it must not: the merge
// and the split test the flag of the module they move.
const char* MandatedConvertFailure(const CPreset& source, int nTarget) {
    if (source.m_nProductId == kProduct57 && nTarget == kProduct5A &&
        !HasFlagParam(*source.m_modules.GetAt(12))) {
        return "0x57 to 0x5A: module 12 without a flag parameter";
    }
    const CFxModule& module4 = *source.m_modules.GetAt(4);
    if (source.m_nProductId == kProduct5A && nTarget == kProduct57 &&
        module4.m_nEffectId == kEffect2101 &&
        (!HasFlagParam(module4) || module4.m_params.GetSize() < 2)) {
        return "0x5A to 0x57: effect-2101 module 4 without a flag parameter or parameter 1";
    }
    return nullptr;
}

// Whether a link to source a:p keeps naming the same value after the conversion: not where the
// edits replace or empty a module in place, not for the parameters that the merge, the split and
// effect 600 rewrite.
bool PromisesSameValue(const CPreset& source, int nTarget, int a, int p) {
    const int nSource = source.m_nProductId;
    if (nSource == kProduct57 && nTarget == kProduct5A) {
        return a != 4 && !(a == 12 && p == 0);
    }
    if (nSource == kProduct5A && nTarget == kProduct57 && a == 4) {
        return source.m_modules.GetAt(4)->m_nEffectId == kEffect2101 && p >= 2;
    }
    const CFxModule& module = *source.m_modules.GetAt(a);
    if (nTarget == kProduct56 && module.m_nEffectId == kEffect601 && module.m_nType != kType14 &&
        nSource != kProduct56) {
        return p != 0 && p != 6;
    }
    return true;
}

// Every link of the kept modifiers where the rules send it, cut where they cut it; and a link
// that follows names the value it named before, wherever the conversion keeps that value.
::testing::AssertionResult LinksFollow(const CPreset& source, const CPreset& converted,
                                       int nTarget) {
    // The modifiers that the pass kept, in order, followed by the one that 0x57 to 0x5A and the
    // old products to 0x5A add.
    int j = 0;
    for (int i = 0; i < source.m_modifiers.GetSize(); ++i) {
        const CModifier& before = *source.m_modifiers.GetAt(i);
        if (!KeepsModifier(source, before, nTarget)) {
            continue;
        }
        if (j >= converted.m_modifiers.GetSize()) {
            return ::testing::AssertionFailure() << "modifier " << i << " is missing";
        }
        const CModifier& after = *converted.m_modifiers.GetAt(j++);
        if (after.m_links.GetSize() != before.m_links.GetSize()) {
            return ::testing::AssertionFailure()
                   << "modifier " << i << " has " << after.m_links.GetSize() << " links";
        }
        for (int k = 0; k < before.m_links.GetSize(); ++k) {
            const tagPARAM_LINK& from = before.m_links.GetAt(k);
            const tagPARAM_LINK& to = after.m_links.GetAt(k);
            tagLINK_END expected = {tagPARAM_LINK::kUnassigned, from.nParam};
            if (from.nModule != tagPARAM_LINK::kUnassigned) {
                expected = ExpectedLink(source, nTarget, from.nModule, from.nParam);
                if (expected.nModule == kCut) {
                    expected.nModule = tagPARAM_LINK::kUnassigned;
                }
            }
            if (to.nModule != expected.nModule || to.nParam != expected.nParam) {
                return ::testing::AssertionFailure()
                       << "link " << k << " of modifier " << i << " from " << int(from.nModule)
                       << ":" << int(from.nParam) << " went to " << int(to.nModule) << ":"
                       << int(to.nParam) << " instead of " << expected.nModule << ":"
                       << expected.nParam;
            }
            if (!(to.value1 == from.value1) || !(to.value2 == from.value2)) {
                return ::testing::AssertionFailure()
                       << "link " << k << " of modifier " << i << " changed its values";
            }
            if (to.nModule == tagPARAM_LINK::kUnassigned) {
                continue;
            }
            const CFxModule& fromModule = *source.m_modules.GetAt(from.nModule);
            if (from.nParam >= fromModule.m_params.GetSize()) {
                continue; // it named no parameter before
            }
            const int nValue = fromModule.m_params.GetAt(from.nParam).nValue;
            if (!IsTag(nValue) || !PromisesSameValue(source, nTarget, from.nModule, from.nParam)) {
                continue;
            }
            const CFxModule& toModule = *converted.m_modules.GetAt(to.nModule);
            if (to.nParam >= toModule.m_params.GetSize() ||
                toModule.m_params.GetAt(to.nParam).nValue != nValue) {
                return ::testing::AssertionFailure()
                       << "link " << k << " of modifier " << i << " from " << int(from.nModule)
                       << ":" << int(from.nParam) << " to " << int(to.nModule) << ":"
                       << int(to.nParam) << " lost the parameter it named";
            }
        }
    }
    const bool bAddsModifier = nTarget == kProduct5A && source.m_nProductId != kProduct5A;
    if (converted.m_modifiers.GetSize() != j + (bAddsModifier ? 1 : 0)) {
        return ::testing::AssertionFailure()
               << converted.m_modifiers.GetSize() << " modifiers after keeping " << j;
    }
    return ::testing::AssertionSuccess();
}

// What a conversion leaves alone, as the source has it: the header bytes, the name, the list
// leads, the trailer, the stored message and the blocks but their byte 4, which the target
// decides; and the number of modules the edits make.
::testing::AssertionResult LeavesAlone(const CPreset& source, const CPreset& converted,
                                       int nTarget) {
    CPresetSpec expected = DescribePreset(source);
    for (std::size_t k = 0; k < expected.m_blocks.size(); ++k) {
        expected.m_blocks[k].at(kRewrittenBlockByte) =
            ConvertedBlockByte(nTarget, static_cast<int>(k));
    }
    expected.m_nProductId = static_cast<BYTE>(nTarget);
    CPresetSpec actual = DescribePreset(converted);
    if (static_cast<int>(actual.m_modules.size()) != ExpectedModuleCount(source, nTarget)) {
        return ::testing::AssertionFailure() << actual.m_modules.size() << " modules";
    }
    expected.m_modules = actual.m_modules;
    expected.m_modifiers = actual.m_modifiers;
    if (!(expected == actual)) {
        return ::testing::AssertionFailure() << "expected\n"
                                             << expected << "\nconverted\n"
                                             << actual;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult RenumberedWithoutGaps(const CPreset& preset) {
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        const CFxModule* pModule = preset.m_modules.GetAt(i);
        if (pModule == nullptr || pModule->m_nPosition != i) {
            return ::testing::AssertionFailure() << "module " << i << " is empty or misnumbered";
        }
    }
    for (int i = 0; i < preset.m_modifiers.GetSize(); ++i) {
        if (preset.m_modifiers.GetAt(i) == nullptr) {
            return ::testing::AssertionFailure() << "modifier " << i << " is empty";
        }
    }
    return ::testing::AssertionSuccess();
}

CPresetSpec DescribeAsWritten(const CPreset& preset) {
    CPresetSpec spec = DescribePreset(preset);
    for (CModuleSpec& module : spec.m_modules) {
        for (tagPARAM& param : module.m_params) {
            param = AsWritten(param);
        }
    }
    for (CModifierSpec& modifier : spec.m_modifiers) {
        for (tagPARAM& param : modifier.m_params) {
            param = AsWritten(param);
        }
        for (tagPARAM_LINK& link : modifier.m_links) {
            link.value1 = AsWritten(link.value1);
            link.value2 = AsWritten(link.value2);
        }
    }
    return spec;
}

// Writes the preset into a new file, reads it back as the driver reads a source, and compares.
::testing::AssertionResult WritesAndReadsBack(const CPreset& converted, int nTarget) {
    CTempDir dir;
    const std::string strPath = dir.Path("converted.syx");
    {
        CSysExFile<CQuarnSysExMsg> file;
        if (!file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite)) {
            return ::testing::AssertionFailure() << "cannot create " << strPath;
        }
        converted.WriteSysEx(file);
        file.Close();
    }
    CPreset readBack;
    CSysExFile<CQuarnSysExMsg> file;
    if (!file.Open(strPath.c_str(), CFile::shareDenyNone)) {
        return ::testing::AssertionFailure() << "cannot open " << strPath;
    }
    readBack.ReadSysEx(file);
    file.Close();
    if (readBack.m_nProductId != nTarget) {
        return ::testing::AssertionFailure() << "read back as " << CodeText(readBack.m_nProductId);
    }
    for (int i = 0; i < readBack.m_modules.GetSize(); ++i) {
        if (readBack.m_modules.GetAt(i)->m_nProductId != nTarget) {
            return ::testing::AssertionFailure()
                   << "module " << i << " read back for another product";
        }
    }
    const CPresetSpec expected = DescribeAsWritten(converted);
    const CPresetSpec actual = DescribePreset(readBack);
    if (!(expected == actual)) {
        return ::testing::AssertionFailure() << "written\n"
                                             << expected << "\nread back\n"
                                             << actual;
    }
    // A second write of what was read gives the same file.
    return SameBytes(ReadFileBytes(strPath), WriteWithSystem(readBack));
}

struct tagPAIR_COUNTS {
    int nRefused = 0;
    int nConverted = 0;
    std::map<std::string, int> failures; // by the reason that mandates them
};
} // namespace

TEST(ConversionPropertyTest, GeneratedPresetsConvertBetweenEveryPair) {
    std::map<std::pair<int, int>, tagPAIR_COUNTS> counts;
    for (int n = 0; n < kPresets; ++n) {
        const std::uint32_t nSeed = kFirstSeed + static_cast<std::uint32_t>(n);
        CPreset source;
        CGenerator(nSeed).Fill(source);
        const int nSource = source.m_nProductId;
        for (int nTarget : kFourProducts) {
            tagPAIR_COUNTS& pair = counts[{nSource, nTarget}];
            const std::string what = "seed " + std::to_string(nSeed) + ", " + CodeText(nSource) +
                                     " to " + CodeText(nTarget);
            const Answer answer = ExpectedCanConvert(source, nTarget);
            if (answer == Answer::kRaises) {
                EXPECT_THROW_PTR(source.CanConvert(nTarget), CInvalidArgException) << what;
                pair.failures["0x57 to 0x5A: module 4 without a flag parameter"] += 1;
                continue;
            }
            bool bCanConvert = false;
            EXPECT_EQ(Raised([&] { bCanConvert = source.CanConvert(nTarget); }), kRaisedNothing)
                << what;
            EXPECT_EQ(bCanConvert, answer == Answer::kYes) << what;
            if (answer == Answer::kNo) {
                pair.nRefused += 1;
                continue;
            }
            CPreset converted(source);
            if (const char* pszReason = MandatedConvertFailure(source, nTarget)) {
                EXPECT_THROW_PTR(converted.Convert(nTarget), CInvalidArgException) << what;
                pair.failures[pszReason] += 1;
                continue;
            }
            try {
                converted.Convert(nTarget);
            } catch (CException* e) {
                e->Delete();
                ADD_FAILURE() << what << ": Convert failed";
                continue;
            }
            pair.nConverted += 1;
            ASSERT_TRUE(RenumberedWithoutGaps(converted)) << what;
            ASSERT_TRUE(LinksFollow(source, converted, nTarget)) << what;
            ASSERT_TRUE(LeavesAlone(source, converted, nTarget)) << what;
            ASSERT_TRUE(WritesAndReadsBack(converted, nTarget)) << what;
        }
    }
    std::cout << "source target  converted refused  mandated failures\n";
    for (int nSource : kFourProducts) {
        for (int nTarget : kFourProducts) {
            const tagPAIR_COUNTS& pair = counts[{nSource, nTarget}];
            int nTotal = pair.nConverted + pair.nRefused;
            for (const auto& failure : pair.failures) {
                nTotal += failure.second;
            }
            std::cout << CodeText(nSource) << "   " << CodeText(nTarget) << "    "
                      << pair.nConverted << "/" << nTotal << "  " << pair.nRefused;
            for (const auto& failure : pair.failures) {
                std::cout << "  " << failure.second << " x " << failure.first;
            }
            std::cout << "\n";
            EXPECT_GE(pair.nConverted * 100, nTotal * kMinConvertedPercent)
                << CodeText(nSource) << " to " << CodeText(nTarget);
            EXPECT_GT(nTotal, 0);
        }
    }
}
