// Generated presets converted between every pair of the four products: when CanConvert says
// yes, Convert succeeds or fails only where a module it must read lacks the parameters it
// needs; the result is renumbered, has no empty entry, its links name existing modules and the
// parameters they named before, and it writes and reads back unchanged.

#include "conversion/ConversionFixture.h"
#include "support/ExpectThrow.h"
#include "support/PresetBuilder.h"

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
        const int nFlag = module.GetFlagParamIndex();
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
                const int a = Below(preset.m_modules.GetSize());
                const CFxModule& module = *preset.m_modules.GetAt(a);
                const int nParams = module.m_params.GetSize();
                int p = nParams > 0 ? Below(nParams) : 0;
                // A link to a flag parameter keeps a 0x5A preset from converting; let few do.
                if (p == module.GetFlagParamIndex() && nParams > 1 && Chance(80)) {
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

bool HasFlagParam(const CFxModule& module) {
    return module.GetFlagParamIndex() < module.m_params.GetSize();
}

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

// Why CanConvert must fail, or null: the accepted refusal of 0x57 to 0x5A reads module 4's flag.
const char* MandatedCanConvertFailure(const CPreset& source, int nTarget) {
    if (source.m_nProductId != kProduct57 || nTarget != kProduct5A) {
        return nullptr;
    }
    for (int i = 0; i < source.m_modules.GetSize(); ++i) {
        const CFxModule& module = *source.m_modules.GetAt(i);
        if (!module.CanConvert(nTarget)) {
            const bool bReadsModule4 = module.m_nType == kTypeN && module.IsFlagSet();
            return bReadsModule4 && !HasFlagParam(*source.m_modules.GetAt(4))
                       ? "0x57 to 0x5A: module 4 without a flag parameter"
                       : nullptr;
        }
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

// Every assigned link of the converted preset against the same link in the source.
::testing::AssertionResult LinksFollow(const CPreset& source, const CPreset& converted,
                                       int nTarget) {
    // The modifiers that the pass kept, in order, followed by the one that 0x57 to 0x5A and the
    // old products to 0x5A add.
    int j = 0;
    for (int i = 0; i < source.m_modifiers.GetSize(); ++i) {
        const CModifier& before = *source.m_modifiers.GetAt(i);
        if (!before.CanConvert(nTarget)) {
            continue;
        }
        if (j >= converted.m_modifiers.GetSize()) {
            return ::testing::AssertionFailure() << "modifier " << i << " is missing";
        }
        const CModifier& after = *converted.m_modifiers.GetAt(j++);
        for (int k = 0; k < before.m_links.GetSize(); ++k) {
            const tagPARAM_LINK& from = before.m_links.GetAt(k);
            const tagPARAM_LINK& to = after.m_links.GetAt(k);
            if (to.nModule == tagPARAM_LINK::kUnassigned) {
                continue;
            }
            if (to.nModule >= converted.m_modules.GetSize()) {
                return ::testing::AssertionFailure()
                       << "link " << k << " of modifier " << i << " names module "
                       << int(to.nModule) << " of " << converted.m_modules.GetSize();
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

// The width a value is written in: its own when that holds it, else the narrowest that does.
void AsWritten(tagPARAM& param) {
    if (!ParamWidthHolds(param.nSize, param.nValue)) {
        param.nSize = ParamWidthHolds(1, param.nValue)   ? 1
                      : ParamWidthHolds(2, param.nValue) ? 2
                                                         : 4;
    }
}

CPresetSpec DescribeAsWritten(const CPreset& preset) {
    CPresetSpec spec = DescribePreset(preset);
    for (CModuleSpec& module : spec.m_modules) {
        for (tagPARAM& param : module.m_params) {
            AsWritten(param);
        }
    }
    for (CModifierSpec& modifier : spec.m_modifiers) {
        for (tagPARAM& param : modifier.m_params) {
            AsWritten(param);
        }
        for (tagPARAM_LINK& link : modifier.m_links) {
            AsWritten(link.value1);
            AsWritten(link.value2);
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
        return ::testing::AssertionFailure()
               << "read back as " << ProductName(readBack.m_nProductId);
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
            const std::string what = "seed " + std::to_string(nSeed) + ", " + ProductName(nSource) +
                                     " to " + ProductName(nTarget);
            if (const char* pszReason = MandatedCanConvertFailure(source, nTarget)) {
                EXPECT_THROW_PTR(source.CanConvert(nTarget), CInvalidArgException) << what;
                pair.failures[pszReason] += 1;
                continue;
            }
            if (!source.CanConvert(nTarget)) {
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
            std::cout << ProductName(nSource) << "   " << ProductName(nTarget) << "    "
                      << pair.nConverted << "/" << nTotal << "  " << pair.nRefused;
            for (const auto& failure : pair.failures) {
                std::cout << "  " << failure.second << " x " << failure.first;
            }
            std::cout << "\n";
            EXPECT_GE(pair.nConverted * 100, nTotal * kMinConvertedPercent)
                << ProductName(nSource) << " to " << ProductName(nTarget);
            EXPECT_GT(nTotal, 0);
        }
    }
}
