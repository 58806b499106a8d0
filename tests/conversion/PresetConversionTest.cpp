/*
 * Builds presets in memory, asks whether they can convert to another product, converts them and
 * compares what comes out. FillPreset lays down numbered plain modules, SetModule and AddModifier
 * put in the parts under test, and then CanConvert, FindRefusal or Convert runs. Verdicts depend
 * on order: modules come before modifiers, the first refusal decides, and a refusal that
 * conversion can deal with is accepted and ends the search. Convert edits the preset in place and
 * goes ahead even for pairs that CanConvert refuses, so a throw can leave earlier changes behind.
 */
#include "conversion/ConversionFixture.h"
#include "support/ExpectThrow.h"
#include "support/ValueLimits.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// A modifier kind without a rule of its own: from 0x5A it refuses through its links, whereas kind
// 130 refuses even with no links at all.
constexpr BYTE kKind7 = 7;

// Every module's position equals its index, and no entry is empty.
::testing::AssertionResult Renumbered(const CPreset& preset) {
    // Stops at the first mismatch, so the failure text names the lowest index that is wrong. The
    // null check has to come before the position is read.
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        const CFxModule* pModule = preset.m_modules.GetAt(i);
        if (pModule == nullptr) {
            return ::testing::AssertionFailure() << "module " << i << " is empty";
        }
        if (pModule->m_nPosition != i) {
            // The position is a byte, and streaming it without the int cast would print a
            // character instead of a number.
            return ::testing::AssertionFailure()
                   << "module " << i << " has position " << int(pModule->m_nPosition);
        }
    }
    return ::testing::AssertionSuccess();
}

// Writes 200, 199, 198 and so on, so that in the short lists used here no position equals its
// index (the two would meet only at 100). Renumbered can then pass only if Convert itself wrote
// the positions.
void ScramblePositions(CPreset& preset) {
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        preset.m_modules.GetAt(i)->m_nPosition = static_cast<BYTE>(200 - i);
    }
}

// The values expected at byte index 4 of the four blocks, in block order: 7, 8, 9, 10 for 0x57 and
// 0x5A, and 6, 7, 8, 9 for the other targets.
std::vector<BYTE> BlockBytesFor(int nTarget) {
    const BYTE b = (nTarget == kProduct57 || nTarget == kProduct5A) ? 7 : 6;
    return {b, BYTE(b + 1), BYTE(b + 2), BYTE(b + 3)};
}

std::string Pair(int nSource, int nTarget) {
    return CodeText(nSource) + " to " + CodeText(nTarget);
}
} // namespace

// ---- CanConvert -------------------------------------------------------------------------------

TEST(PresetCanConvertTest, PlainPresetsByProduct) {
    // Plain modules refuse only a product that does not exist, and only when they carry one of
    // the three products that refuse it; a preset of 0x59 refuses everything.
    for (int nSource : kProducts) {
        CPreset preset;
        FillPreset(preset, nSource, 14);
        // A link to parameter 0 of a plain module can follow to any product, so the modifier
        // leaves the verdict to the modules.
        AddModifier(preset, kKind7, {{3, 0}});
        for (int nTarget : kProducts) {
            // A 0x56 source accepts all five targets, even 0x59. Sources 0x57, 0x58 and 0x5A
            // refuse 0x59 alone, and a 0x59 source refuses even its own product.
            const bool bExpected =
                nSource == kProduct56 || (nSource != kProduct59 && nTarget != kProduct59);
            EXPECT_EQ(preset.CanConvert(nTarget), bExpected) << Pair(nSource, nTarget);
        }
    }
    // Without modules nothing refuses.
    CPreset empty;
    // The refusal of 0x59 comes from its modules and not from the preset's product id, so a 0x59
    // preset with an empty list converts.
    FillPreset(empty, kProduct59, 0);
    EXPECT_TRUE(empty.CanConvert(kProduct57));
}

// Each case changes a few parts of a 14-module plain preset and lists the verdict for four
// targets. Cases that differ only in the order of two refusing parts show that the first one
// settles the answer, whether it is accepted or not.
TEST(PresetCanConvertTest, RefusalsAndAcceptedRefusals) {
    struct Case {
        const char* what;
        int nSource;
        std::function<void(CPreset&)> build;
        bool expected[4]; // targets 0x56, 0x57, 0x58, 0x5A
    };
    const Case cases[] = {
        {"0x57, 'd' with its flag set",
         kProduct57,
         [](CPreset& p) {
             // The flag of a 'd' module is parameter 1. Set, it refuses 0x56 and 0x58, while 0x57
             // and 0x5A take the module.
             SetModule(p, 5, kTypeD, kEffect2000, {0, 1});
         },
         {false, true, false, true}},
        {"0x57, 'n' effect 2100 with its flag set, module 4 flag clear",
         kProduct57,
         [](CPreset& p) {
             // An 'n' module has its flag at parameter 0, an 'S' module at parameter 1. To 0x5A
             // the 'n' module's refusal is accepted, because module 4 has its flag clear and can
             // give way to module 12 in the merge.
             SetModule(p, 12, kTypeN, kEffect2100, {1, 0});
             SetModule(p, 4, kTypeS, kEffect2000, {0, 0});
         },
         {false, true, false, true}},
        {"0x57, 'n' effect 2100 with its flag set, module 4 flag set",
         kProduct57,
         [](CPreset& p) {
             // Both flags are set now: the merge would overwrite a module 4 that is in use, so the
             // refusal towards 0x5A stands.
             SetModule(p, 12, kTypeN, kEffect2100, {1, 0});
             SetModule(p, 4, kTypeS, kEffect2000, {0, 1});
         },
         {false, true, false, false}},
        {"0x57, 'n' effect 2100 with its flag clear, module 4 flag set",
         kProduct57,
         [](CPreset& p) {
             // Parameter 1 of the 'n' module is not its flag, so the 1 there does not count. With
             // parameter 0 clear the merge drops module 12 and leaves module 4 alone, which makes
             // module 4's own flag irrelevant.
             SetModule(p, 12, kTypeN, kEffect2100, {0, 1});
             SetModule(p, 4, kTypeS, kEffect2000, {0, 1});
         },
         {true, true, true, true}},
        {"0x57, type 0x14 effect 2100 refusing first",
         kProduct57,
         [](CPreset& p) {
             // Module 3 is reached before module 12. Its refusal towards 0x5A is not of the kind
             // that gets accepted, so the answer is no although the 'n' module alone would pass.
             SetModule(p, 3, kType14, kEffect2100, {0, 0, 0, 0, 0, 0});
             SetModule(p, 12, kTypeN, kEffect2100, {0, 1});
         },
         {true, true, true, false}},
        {"0x57, accepted 'n' refusing before a type-0x14 effect 2100",
         kProduct57,
         [](CPreset& p) {
             // The same two modules in the other order: the accepted refusal at 12 ends the
             // search, and the type-0x14 module at 13 no longer counts.
             SetModule(p, 12, kTypeN, kEffect2100, {0, 1});
             SetModule(p, 13, kType14, kEffect2100, {0, 0, 0, 0, 0, 0});
         },
         {true, true, true, true}},
        {"0x5A, 'S' effect 2101",
         kProduct5A,
         [](CPreset& p) {
             // Towards 0x57 the split moves the contents of this module to module 12, so its
             // refusal is accepted. For 0x56 and 0x58 there is no such edit and it stands.
             SetModule(p, 4, kTypeS, kEffect2101, {0, 1});
         },
         {false, true, false, true}},
        {"0x5A, 'S' effect 2101 refusing before a type-0x14 effect 2101 and a refusing modifier",
         kProduct5A,
         [](CPreset& p) {
             // Module 4 decides for 0x57 before module 6 and the modifier are considered. Either
             // of those would otherwise turn the answer into a no.
             SetModule(p, 4, kTypeS, kEffect2101, {0, 1});
             SetModule(p, 6, kType14, kEffect2101, {0, 0, 0, 0, 0, 0});
             SetModule(p, 7, kTypeS, kEffect2000, {0, 1});
             AddModifier(p, kKind7, {{7, 1}});
         },
         {false, true, false, true}},
        {"0x5A, type-0x14 effect 2101 refusing before an 'S' effect 2101",
         kProduct5A,
         [](CPreset& p) {
             // With the type-0x14 module ahead of the 'S' module, the refusal towards 0x57 comes
             // from a type that is not accepted, and the acceptable one at 4 comes too late.
             SetModule(p, 3, kType14, kEffect2101, {0, 0, 0, 0, 0, 0});
             SetModule(p, 4, kTypeS, kEffect2101, {0, 1});
         },
         {false, false, false, true}},
        {"0x5A, 'd' of effect 2101 refusing first",
         kProduct5A,
         [](CPreset& p) {
             // The flag is clear, so 0x56 and 0x58 agree. Effect 2101 still refuses 0x57, and
             // acceptance depends on type 'S' as well as on the effect, so a 'd' module does not
             // get it.
             SetModule(p, 4, kTypeD, kEffect2101, {0, 0});
         },
         {true, false, true, true}},
        {"0x5A, 'd' with its flag set",
         kProduct5A,
         [](CPreset& p) {
             SetModule(p, 5, kTypeD, kEffect2000, {0, 1});
         },
         {false, true, false, true}},
        {"0x5A, modifier of kind 130",
         kProduct5A,
         [](CPreset& p) { AddModifier(p, kModifierKind130, {}); },
         {true, true, true, true}},
        {"0x5A, kind 130 before a modifier linking a flag",
         kProduct5A,
         [](CPreset& p) {
             // Kind 130 refuses first and is accepted, which ends the search before the modifier
             // that links parameter 1, the flag of module 7.
             SetModule(p, 7, kTypeS, kEffect2000, {0, 1});
             AddModifier(p, kModifierKind130, {});
             AddModifier(p, kKind7, {{7, 1}});
         },
         {true, true, true, true}},
        {"0x5A, a modifier linking a flag before kind 130",
         kProduct5A,
         [](CPreset& p) {
             // Module 7 does not refuse by itself, even with its flag set: with effect 2000 an 'S'
             // module passes, as the case after this one shows. The no comes from the link to its
             // parameter 1, met before kind 130 can be accepted.
             SetModule(p, 7, kTypeS, kEffect2000, {0, 1});
             AddModifier(p, kKind7, {{7, 1}});
             AddModifier(p, kModifierKind130, {});
         },
         {false, false, false, true}},
        {"0x5A, a modifier linking around the flag",
         kProduct5A,
         [](CPreset& p) {
             // Parameters 0 and 2 lie on either side of the flag and can follow. Module 255 means
             // unassigned, so the 1 beside it is not taken for a flag parameter.
             SetModule(p, 7, kTypeS, kEffect2000, {0, 1, 2});
             AddModifier(p, kKind7, {{7, 0}, {7, 2}, {255, 1}});
         },
         {true, true, true, true}},
    };
    for (const Case& c : cases) {
        CPreset preset;
        FillPreset(preset, c.nSource, 14);
        c.build(preset);
        // The four expected values line up with the first four entries of kProducts; the fifth,
        // 0x59, is left to the test of plain presets.
        for (int t = 0; t < 4; ++t) {
            EXPECT_EQ(preset.CanConvert(kProducts[t]), c.expected[t])
                << c.what << ", to " << CodeText(kProducts[t]);
        }
    }
}

TEST(PresetCanConvertTest, AcceptingARefusalNeedsModule4) {
    CPreset preset;
    FillPreset(preset, kProduct57, 3);
    // The 'n' module stands at 2 and still refuses, so the rule goes by type and effect and not by
    // index 12. With its flag set, accepting the refusal means reading the flag of module 4, which
    // a list of three does not have, so CanConvert throws instead of answering.
    SetModule(preset, 2, kTypeN, kEffect2100, {1, 0});
    EXPECT_THROW_PTR(preset.CanConvert(kProduct5A), CInvalidArgException);
    SetModule(preset, 2, kTypeN, kEffect2100, {0, 1}); // flag clear: module 4 is not read
    EXPECT_TRUE(preset.CanConvert(kProduct5A));
}

// The part that decides a refusal, which the verdicts word: the first module to refuse, or the
// first modifier with its first link that cannot follow, and none where CanConvert says yes.
TEST(PresetCanConvertTest, FindRefusalNamesThePartThatDecides) {
    using Part = CPreset::tagREFUSAL::Part;
    // All cases run from 0x5A to 0x56. Indices count from 0, and a refusing module goes with
    // kNoLink, since there is no link to name.
    struct Case {
        const char* what;
        std::function<void(CPreset&)> build;
        Part nPart;
        int nIndex;
        int nLink;
    };
    const int kNone = CPreset::tagREFUSAL::kNoIndex;
    const Case cases[] = {
        {"a module with its flag set, then a modifier linking a flag",
         [](CPreset& p) {
             // Module 5 and the modifier would both refuse. Modules are searched first, so the
             // module is reported.
             SetModule(p, 5, kTypeD, kEffect2000, {0, 1});
             SetModule(p, 7, kTypeS, kEffect2000, {0, 1});
             AddModifier(p, kKind7, {{7, 1}});
         },
         CPreset::tagREFUSAL::kModule, 5, CModifier::kNoLink},
        {"the second link of the second modifier cannot follow",
         [](CPreset& p) {
             // The first modifier links parameter 0 and can follow. In the second, link 0 goes to
             // parameter 2 and follows too, while links 1 and 2 both hit the flag; the earlier is
             // reported, hence modifier 1, link 1.
             SetModule(p, 7, kTypeS, kEffect2000, {0, 1, 2});
             AddModifier(p, kKind7, {{7, 0}});
             AddModifier(p, kKind7, {{7, 2}, {7, 1}, {7, 1}});
         },
         CPreset::tagREFUSAL::kModifier, 1, 1},
        {"kind 130 before a modifier linking a flag",
         [](CPreset& p) {
             // An accepted refusal is reported as no part at all, not as the modifier that raised
             // it, and the refusing modifier behind it stays unmentioned.
             SetModule(p, 7, kTypeS, kEffect2000, {0, 1});
             AddModifier(p, kModifierKind130, {});
             AddModifier(p, kKind7, {{7, 1}});
         },
         CPreset::tagREFUSAL::kNoPart, kNone, CModifier::kNoLink},
    };
    for (const Case& c : cases) {
        CPreset preset;
        FillPreset(preset, kProduct5A, 14);
        c.build(preset);
        const CPreset::tagREFUSAL refusal = preset.FindRefusal(kProduct56);
        EXPECT_EQ(refusal.nPart, c.nPart) << c.what;
        EXPECT_EQ(refusal.nIndex, c.nIndex) << c.what;
        EXPECT_EQ(refusal.nLink, c.nLink) << c.what;
        // Ties the two methods together: CanConvert must say yes exactly where FindRefusal names
        // no part.
        EXPECT_EQ(preset.CanConvert(kProduct56), c.nPart == CPreset::tagREFUSAL::kNoPart) << c.what;
    }
}

// ---- Structural edits -------------------------------------------------------------------------

TEST(PresetConvertTest, From56Or58To57InsertsTwoModules) {
    for (int nSource : {kProduct56, kProduct58}) {
        CPreset preset;
        FillPreset(preset, nSource, 14);
        ScramblePositions(preset);
        preset.Convert(kProduct57);
        ASSERT_EQ(preset.m_modules.GetSize(), 16) << CodeText(nSource);
        // Plain effects carry the module's old index, so this list shows where each module went.
        // The new modules end up at 5 and 12 of the finished list: old modules 5 to 10 move to 6
        // to 11, and old 11 to 13 move to 13 to 15.
        EXPECT_EQ(EffectsOf(preset), Concat({PlainEffects(0, 4),
                                             {kEffect2000},
                                             PlainEffects(5, 10),
                                             {kEffect2100},
                                             PlainEffects(11, 13)}));
        const CFxModule& d = *preset.m_modules.GetAt(5);
        EXPECT_EQ(d.m_nType, kTypeD);
        // Inserted modules carry the source product although the preset ends up with the target's.
        EXPECT_EQ(d.m_nProductId, nSource);
        EXPECT_EQ(ParamText(d), ParamText(Params({0, 0, 0, 0, 0})));
        const CFxModule& n = *preset.m_modules.GetAt(12);
        EXPECT_EQ(n.m_nType, kTypeN);
        EXPECT_EQ(n.m_nProductId, nSource);
        EXPECT_EQ(ParamText(n), ParamText(Params({0, 0})));
        EXPECT_TRUE(Renumbered(preset));
        EXPECT_EQ(BlockBytes4(preset), BlockBytesFor(kProduct57));
        EXPECT_EQ(preset.m_nProductId, kProduct57);
        EXPECT_EQ(preset.m_modifiers.GetSize(), 0);
    }
}

TEST(PresetConvertTest, From56Or58To5AInsertsAModuleAndAModifier) {
    for (int nSource : {kProduct56, kProduct58}) {
        CPreset preset;
        FillPreset(preset, nSource, 14);
        // Links the module that the insertion at 5 pushes up, so the link has to arrive at 6.
        AddModifier(preset, kKind7, {{5, 0}});
        preset.Convert(kProduct5A);
        // Unlike the way to 0x57 there is no insertion at 12: old modules 5 to 13 simply move up
        // by one.
        EXPECT_EQ(EffectsOf(preset),
                  Concat({PlainEffects(0, 4), {kEffect2000}, PlainEffects(5, 13)}));
        EXPECT_EQ(preset.m_modules.GetAt(5)->m_nType, kTypeD);
        EXPECT_TRUE(Renumbered(preset));
        ASSERT_EQ(preset.m_modifiers.GetSize(), 2);
        EXPECT_EQ(preset.m_modifiers[0]->m_links[0].nModule, 6);
        // The new modifier goes behind the existing ones, belongs to this preset and has the
        // source product, like an inserted module. Its three links start out unassigned.
        const CModifier& added = *preset.m_modifiers.GetAt(1);
        EXPECT_EQ(added.m_nType, kModifierKind130);
        EXPECT_EQ(added.m_nProductId, nSource);
        EXPECT_EQ(added.m_pPreset, &preset);
        EXPECT_EQ(ParamText(added), ParamText(Params({0})));
        ASSERT_EQ(added.m_links.GetSize(), 3);
        for (int i = 0; i < 3; ++i) {
            const tagPARAM_LINK& link = added.m_links.GetAt(i);
            EXPECT_EQ(link.nModule, tagPARAM_LINK::kUnassigned);
            EXPECT_EQ(link.nParam, 0);
            EXPECT_EQ(ParamText({link.value1, link.value2}), ParamText(Params({0, 0})));
        }
        EXPECT_EQ(BlockBytes4(preset), BlockBytesFor(kProduct5A));
        EXPECT_EQ(preset.m_nProductId, kProduct5A);
    }
}

TEST(PresetConvertTest, RemovalsFrom57And5A) {
    struct Case {
        int nSource;
        int nTarget;
        std::vector<int> effects;
    };
    // The ranges use source indices. From 0x57 modules 5 and 12 go, leaving 14 of 16; from 0x5A
    // module 5 alone goes, leaving 15.
    const std::vector<int> without5And12 =
        Concat({PlainEffects(0, 4), PlainEffects(6, 11), PlainEffects(13, 15)});
    const std::vector<int> without5 = Concat({PlainEffects(0, 4), PlainEffects(6, 15)});
    const Case cases[] = {
        {kProduct57, kProduct56, without5And12},
        {kProduct57, kProduct58, without5And12},
        {kProduct5A, kProduct56, without5},
        {kProduct5A, kProduct58, without5},
    };
    for (const Case& c : cases) {
        CPreset preset;
        FillPreset(preset, c.nSource, 16);
        ScramblePositions(preset);
        preset.Convert(c.nTarget);
        EXPECT_EQ(EffectsOf(preset), c.effects) << Pair(c.nSource, c.nTarget);
        EXPECT_TRUE(Renumbered(preset)) << Pair(c.nSource, c.nTarget);
        EXPECT_EQ(BlockBytes4(preset), BlockBytesFor(c.nTarget)) << Pair(c.nSource, c.nTarget);
        EXPECT_EQ(preset.m_nProductId, c.nTarget);
        EXPECT_EQ(preset.m_modifiers.GetSize(), 0) << Pair(c.nSource, c.nTarget);
    }
}

TEST(PresetConvertTest, PairsWithoutEditsRenumberAndRewriteTheBlocks) {
    // Some of these pairs, such as 0x57 to 0x59, are refused by CanConvert for plain modules.
    // Convert still carries them out, so a caller who wants the verdict must ask for it first.
    const int pairs[][2] = {
        {kProduct56, kProduct56}, {kProduct57, kProduct57}, {kProduct58, kProduct58},
        {kProduct5A, kProduct5A}, {kProduct56, kProduct58}, {kProduct58, kProduct56},
        {kProduct56, kProduct59}, {kProduct59, kProduct59}, {kProduct57, kProduct59},
    };
    for (const auto& pair : pairs) {
        CPreset preset;
        FillPreset(preset, pair[0], 14);
        ScramblePositions(preset);
        AddModifier(preset, kKind7, {{13, 0}});
        preset.Convert(pair[1]);
        EXPECT_EQ(EffectsOf(preset), PlainEffects(0, 13)) << Pair(pair[0], pair[1]);
        EXPECT_TRUE(Renumbered(preset)) << Pair(pair[0], pair[1]);
        EXPECT_EQ(BlockBytes4(preset), BlockBytesFor(pair[1])) << Pair(pair[0], pair[1]);
        EXPECT_EQ(preset.m_nProductId, pair[1]);
        ASSERT_EQ(preset.m_modifiers.GetSize(), 1) << Pair(pair[0], pair[1]);
        EXPECT_EQ(preset.m_modifiers[0]->m_links[0].nModule, 13);
        // Only byte 4 of a block changes.
        EXPECT_EQ(preset.m_blocks[1].m_bytes.GetAt(3), kBlockFill + 1);
        // Bytes 3 and 5 are the neighbours of the rewritten byte; the filler of a block is
        // kBlockFill plus the block's index.
        EXPECT_EQ(preset.m_blocks[1].m_bytes.GetAt(5), kBlockFill + 1);
    }
}

TEST(PresetConvertTest, MergeOfModule12IntoModule4) {
    for (bool bFlag : {true, false}) {
        CPreset preset;
        FillPreset(preset, kProduct57, 15);
        // The flag at parameter 1 is clear, so CanConvert accepts the merge in both rounds of the
        // loop, whatever module 12 holds.
        SetModule(preset, 4, kTypeD, kEffect2000, {40, 0, 41});
        // 'n' of 0x57: the flag is parameter 0.
        SetModule(preset, 12, kTypeN, kEffect2100, {bFlag ? 5 : 0, 51, 52}).m_params[2] = P(300, 2);
        // The first link follows the merged module or is cut, depending on the flag. The second
        // goes to the module behind it, which moves down by one in both rounds.
        AddModifier(preset, kKind7, {{12, 2}, {13, 0}});
        ASSERT_TRUE(preset.CanConvert(kProduct5A));
        preset.Convert(kProduct5A);
        ASSERT_EQ(preset.m_modules.GetSize(), 14) << "flag " << bFlag;
        const CFxModule& module4 = *preset.m_modules.GetAt(4);
        if (bFlag) {
            EXPECT_EQ(module4.m_nType, kTypeS);
            EXPECT_EQ(module4.m_nEffectId, kEffect2101);
            // Worked through from {5, 51, 300}: parameter 0 becomes 5 + 3 = 8, a 1 goes in as the
            // new flag at index 1, and the rest moves up one place, with 300 keeping its width of
            // 2.
            EXPECT_EQ(ParamText(module4), ParamText({P(8), P(1), P(51), P(300, 2)}));
        } else {
            // With the flag clear nothing is copied: module 12 is dropped and module 4 keeps its
            // type, effect and parameters.
            EXPECT_EQ(module4.m_nType, kTypeD);
            EXPECT_EQ(module4.m_nEffectId, kEffect2000);
            EXPECT_EQ(ParamText(module4), ParamText(Params({40, 0, 41})));
        }
        EXPECT_EQ(EffectsOf(preset)[12], kPlainEffect + 13) << "flag " << bFlag;
        EXPECT_TRUE(Renumbered(preset));
        // The link pass ran against the source layout; the new modifier comes after it.
        ASSERT_EQ(preset.m_modifiers.GetSize(), 2);
        const CModifier& converted = *preset.m_modifiers.GetAt(0);
        EXPECT_EQ(converted.m_links[0].nModule, bFlag ? 4 : tagPARAM_LINK::kUnassigned);
        // Parameter 2 becomes 3 because of the flag put in at index 1. A cut link loses its module
        // but keeps its parameter index, hence 2.
        EXPECT_EQ(converted.m_links[0].nParam, bFlag ? 3 : 2);
        EXPECT_EQ(converted.m_links[1].nModule, 12);
        const CModifier& added = *preset.m_modifiers.GetAt(1);
        EXPECT_EQ(added.m_nType, kModifierKind130);
        EXPECT_EQ(added.m_nProductId, kProduct57);
        EXPECT_EQ(BlockBytes4(preset), BlockBytesFor(kProduct5A));
        EXPECT_EQ(preset.m_nProductId, kProduct5A);
    }
}

TEST(PresetConvertTest, MergedModuleTakesModule12sProductAndKeepsItsPosition) {
    CPreset preset;
    FillPreset(preset, kProduct57, 13);
    // The merge works on a 'd' module of another effect and product too, using that type's flag at
    // parameter 1. {7, 1} becomes {10, 1, 1}: 7 + 3, the new flag, then the old parameter 1 moved
    // up to index 2.
    SetModule(preset, 12, kTypeD, kEffect2000, {7, 1}).m_nProductId = kProduct58;
    preset.Convert(kProduct5A);
    const CFxModule& module4 = *preset.m_modules.GetAt(4);
    EXPECT_EQ(module4.m_nProductId, kProduct58);
    EXPECT_EQ(ParamText(module4), ParamText(Params({10, 1, 1})));
    EXPECT_EQ(module4.m_nPosition, 4);
}

// The merge adds 3 to parameter 0 and the split takes 3 from it as a 32-bit host does, wrapping
// around at the ends of the range; the width stays (the writer widens what it cannot hold).
TEST(PresetConvertTest, Param0ShiftWrapsAroundAtTheLimitsAndKeepsItsWidth) {
    for (int nValue : ValuesAroundTheLimits()) {
        for (int nSize = 0; nSize <= kParamMaxWidth; ++nSize) {
            SCOPED_TRACE(::testing::Message() << "parameter 0 " << ParamText({P(nValue, nSize)}));
            // Merge: 'd' module 12, its flag at parameter 1 set.
            CPreset merge;
            FillPreset(merge, kProduct57, 13);
            SetModule(merge, 12, kTypeD, kEffect2000, {P(nValue, nSize), P(1)});
            merge.Convert(kProduct5A);
            // The sum is formed in 64 bits so that the test itself does not overflow. A parameter
            // of 2147483647 gives 2147483650, which wraps to -2147483646.
            EXPECT_EQ(ParamText(*merge.m_modules.GetAt(4)),
                      ParamText({P(Wrapped32(nValue + 3LL), nSize), P(1), P(1)}));
            // Split: 'S' module 4 of effect 2101, its flag at parameter 1 set.
            CPreset split;
            FillPreset(split, kProduct5A, 13);
            // The split drops parameter 1, so the 7 moves from index 2 to index 1. At the lower
            // end, -2147483648 - 3 wraps to 2147483645.
            SetModule(split, 4, kTypeS, kEffect2101, {P(nValue, nSize), P(1), P(7)});
            split.Convert(kProduct57);
            EXPECT_EQ(ParamText(*split.m_modules.GetAt(12)),
                      ParamText({P(Wrapped32(nValue - 3LL), nSize), P(7)}));
        }
    }
}

TEST(PresetConvertTest, SplitOfModule4) {
    struct Case {
        const char* what;
        BYTE nType;
        WORD nEffect;
        std::vector<tagPARAM> params4;
        std::vector<tagPARAM> split;
    };
    // With the flag set, {10, 1, 300, 12} turns into {7, 300, 12}: 10 - 3, and parameter 1 taken
    // out. With it clear, parameter 0 becomes 0 whatever it was, here 200, but keeps its width of
    // 1. Any nonzero flag counts as set, such as the 2 of the 'd' case. Another effect moves
    // nothing, and module 12 is a new 'n' module with two zeros.
    const Case cases[] = {
        {"effect 2101, flag set",
         kTypeS,
         kEffect2101,
         {P(10), P(1), P(300, 2), P(12)},
         {P(7), P(300, 2), P(12)}},
        {"effect 2101, flag clear",
         kTypeS,
         kEffect2101,
         {P(200, 1), P(0), P(11), P(12)},
         {P(0, 1), P(11), P(12)}},
        {"effect 2101 of type 'd'", kTypeD, kEffect2101, {P(10), P(2)}, {P(7)}},
        {"another effect", kTypeS, kEffect2100, {P(10), P(1), P(11)}, Params({0, 0})},
    };
    for (const Case& c : cases) {
        CPreset preset;
        FillPreset(preset, kProduct5A, 14);
        SetModule(preset, 4, c.nType, c.nEffect, c.params4);
        preset.Convert(kProduct57);
        // One insertion, at 12. Module 5 stays, as both products have it, so 14 modules become 15.
        ASSERT_EQ(preset.m_modules.GetSize(), 15) << c.what;
        EXPECT_EQ(EffectsOf(preset), Concat({PlainEffects(0, 3),
                                             {kEffect900},
                                             PlainEffects(5, 11),
                                             {kEffect2100},
                                             PlainEffects(12, 13)}))
            << c.what;
        const CFxModule& split = *preset.m_modules.GetAt(12);
        EXPECT_EQ(split.m_nType, kTypeN) << c.what;
        EXPECT_EQ(split.m_nProductId, kProduct5A) << c.what;
        EXPECT_EQ(ParamText(split), ParamText(c.split)) << c.what;
        // Module 4 is reset to effect 900 with five zeros in all four cases, even where its
        // contents were not moved to module 12. Its type and product stay.
        const CFxModule& module4 = *preset.m_modules.GetAt(4);
        EXPECT_EQ(module4.m_nType, c.nType) << c.what;
        EXPECT_EQ(module4.m_nProductId, kProduct5A) << c.what;
        EXPECT_EQ(ParamText(module4), ParamText(Params({0, 0, 0, 0, 0}))) << c.what;
        EXPECT_TRUE(Renumbered(preset)) << c.what;
        EXPECT_EQ(BlockBytes4(preset), BlockBytesFor(kProduct57));
        EXPECT_EQ(preset.m_nProductId, kProduct57);
        EXPECT_EQ(preset.m_modifiers.GetSize(), 0) << c.what;
    }
}

TEST(PresetConvertTest, RefusingModifiersAreRemoved) {
    CPreset preset;
    FillPreset(preset, kProduct5A, 14);
    SetModule(preset, 7, kTypeS, kEffect2000, {0, 1, 2});
    // This refusal comes first and is accepted, so CanConvert says yes for the whole preset.
    // Convert then judges the modifiers one by one, and the flag link of the next one still gets
    // that modifier removed.
    AddModifier(preset, kModifierKind130, {{3, 0}});
    AddModifier(preset, kKind7, {{7, 1}});
    AddModifier(preset, 8, {{6, 0}, {5, 0}});
    AddModifier(preset, kModifierKind130, {});
    AddModifier(preset, 9, {{7, 2}});
    ASSERT_TRUE(preset.CanConvert(kProduct58));
    preset.Convert(kProduct58);
    // Modifiers 0, 1 and 3 are removed. Two of them are neighbours, so a loop that stepped over
    // the entry after a removal would leave one behind.
    ASSERT_EQ(preset.m_modifiers.GetSize(), 2);
    const CModifier& first = *preset.m_modifiers.GetAt(0);
    EXPECT_EQ(first.m_nType, 8);
    EXPECT_EQ(first.m_links[0].nModule, 5);
    // Module 5 is removed on the way to 0x58. Its link is cut, but the modifier stays along with
    // its other link.
    EXPECT_EQ(first.m_links[1].nModule, tagPARAM_LINK::kUnassigned);
    const CModifier& second = *preset.m_modifiers.GetAt(1);
    EXPECT_EQ(second.m_nType, 9);
    EXPECT_EQ(second.m_links[0].nModule, 6);
    EXPECT_EQ(second.m_links[0].nParam, 2);
}

// ---- Failures ---------------------------------------------------------------------------------

TEST(PresetConvertTest, TooFewModulesIsInvalidArgument) {
    struct Case {
        int nSource;
        int nTarget;
        int nTooFew; // the most modules that fail
    };
    // The limits follow from the edits, since an insertion may append but not skip. From 0x56 to
    // 0x57, 10 modules become 11 after the first insertion, so index 12 is past the end, whereas
    // 11 become 12 and the second one appends. A removal or a merge needs the module itself, hence
    // 12 too few where module 12 is used.
    const Case cases[] = {
        {kProduct56, kProduct57, 10}, {kProduct58, kProduct57, 10}, {kProduct56, kProduct5A, 4},
        {kProduct58, kProduct5A, 4},  {kProduct57, kProduct56, 12}, {kProduct57, kProduct58, 12},
        {kProduct57, kProduct5A, 12}, {kProduct5A, kProduct56, 5},  {kProduct5A, kProduct58, 5},
        {kProduct5A, kProduct57, 11},
    };
    for (const Case& c : cases) {
        // Tries an empty list, the largest count that fails and the smallest that works, so a
        // limit that is off by one in either direction shows up.
        for (int nModules : {0, c.nTooFew, c.nTooFew + 1}) {
            CPreset preset;
            FillPreset(preset, c.nSource, nModules);
            // Module 12 of 0x57 needs a flag parameter for the merge.
            if (nModules > 12) {
                SetModule(preset, 12, kTypeN, kEffect2000, {0});
            }
            if (nModules > c.nTooFew) {
                preset.Convert(c.nTarget);
                EXPECT_TRUE(Renumbered(preset)) << Pair(c.nSource, c.nTarget);
            } else {
                EXPECT_THROW_PTR(preset.Convert(c.nTarget), CInvalidArgException)
                    << Pair(c.nSource, c.nTarget) << " with " << nModules << " modules";
                for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
                    // The failure must not leave an empty entry, since code that walks the list
                    // afterwards, like the helpers here, uses its pointers.
                    EXPECT_NE(preset.m_modules.GetAt(i), nullptr) << Pair(c.nSource, c.nTarget);
                }
            }
        }
    }
}

TEST(PresetConvertTest, ShortBlockIsInvalidArgumentAfterTheBlocksBefore) {
    CPreset preset;
    FillPreset(preset, kProduct56, 14);
    // Four bytes end at index 3, so this block has no byte at index 4 to rewrite.
    preset.m_blocks[2].m_bytes.SetSize(4);
    EXPECT_THROW_PTR(preset.Convert(kProduct5A), CInvalidArgException);
    EXPECT_EQ(preset.m_blocks[0].m_bytes.GetAt(4), 7);
    EXPECT_EQ(preset.m_blocks[1].m_bytes.GetAt(4), 8);
    EXPECT_EQ(preset.m_blocks[3].m_bytes.GetAt(4), kBlockFill + 3);
    // The product id is set after the blocks, so it still names the source here. The blocks
    // already rewritten are not put back, which means a preset whose conversion threw is a mixture
    // and should not be used as either product.
    EXPECT_EQ(preset.m_nProductId, kProduct56);
}

TEST(PresetConvertTest, FailuresOfTheElementsPassThrough) {
    // Merge: module 12 without its flag parameter, and module 4 to copy into.
    CPreset noFlag;
    FillPreset(noFlag, kProduct57, 14);
    EXPECT_THROW_PTR(noFlag.Convert(kProduct5A), CInvalidArgException);
    // Split: an effect-2101 module 4 without parameter 1.
    CPreset noParam1;
    FillPreset(noParam1, kProduct5A, 14);
    // Type and effect make the split want this module, but it has a single parameter.
    SetModule(noParam1, 4, kTypeR, kEffect2101, {1});
    EXPECT_THROW_PTR(noParam1.Convert(kProduct57), CInvalidArgException);
    // Split: an effect-2101 module 4 of a type without a flag parameter.
    CPreset noFlag4;
    FillPreset(noFlag4, kProduct5A, 14);
    SetModule(noFlag4, 4, kType14, kEffect2101, {1, 1, 1, 1, 1, 1});
    EXPECT_THROW_PTR(noFlag4.Convert(kProduct57), CInvalidArgException);
    // Modifier pass: a link to a module past the list, also where its new index would not fit
    // in a byte.
    for (int nModule : {16, 253, 254}) {
        CPreset farLink;
        FillPreset(farLink, kProduct56, 16);
        // Module 16 is one past a list of 16. To 0x57 these indices go up by two, so 253 would
        // become 255, the unassigned mark, and 254 would not fit in a byte; the missing module is
        // still reported, and the link is not quietly cut.
        AddModifier(farLink, kKind7, {{nModule, 0}});
        // From 0x56 the verdict does not look up linked modules, so a yes here does not promise
        // that Convert will succeed.
        ASSERT_TRUE(farLink.CanConvert(kProduct57));
        EXPECT_THROW_PTR(farLink.Convert(kProduct57), CInvalidArgException) << nModule;
    }
    // Module pass: effect 601 without parameter 6.
    CPreset effect601;
    FillPreset(effect601, kProduct58, 14);
    SetModule(effect601, 9, kTypeD, kEffect601, {1, 0, 0});
    EXPECT_THROW_PTR(effect601.Convert(kProduct56), CInvalidArgException);
}

// ---- The list operations conversion uses ------------------------------------------------------

TEST(PresetListTest, InsertModuleAppendsAtTheEndAndRefusesBeyondIt) {
    CPreset preset;
    FillPreset(preset, kProduct56, 3);
    // Index 3 would append to a list of three; 4 would leave a gap.
    EXPECT_THROW_PTR(preset.InsertNewDModule(4), CInvalidArgException);
    EXPECT_THROW_PTR(preset.InsertNewNModule(-1), CInvalidArgException);
    CFxModule module;
    EXPECT_THROW_PTR(preset.InsertModule(0, nullptr), CInvalidArgException);
    // The module is a local variable, so the test relies on a refused call not freeing the pointer
    // it was given.
    EXPECT_THROW_PTR(preset.InsertModule(5, &module), CInvalidArgException);
    EXPECT_EQ(preset.m_modules.GetSize(), 3);
    preset.InsertNewNModule(3);
    preset.InsertNewDModule(0);
    EXPECT_EQ(EffectsOf(preset), Concat({{kEffect2000}, PlainEffects(0, 2), {kEffect2100}}));
    // Inserting does not renumber: the new module keeps the marker position until a conversion
    // writes the real ones.
    EXPECT_EQ(preset.m_modules.GetAt(0)->m_nPosition, CFxModule::kNewPosition);
}

TEST(PresetListTest, RemoveOutsideTheListIsInvalidArgument) {
    CPreset preset;
    FillPreset(preset, kProduct56, 3);
    AddModifier(preset, kKind7, {});
    // Unlike insertion, removal has no use for the index just past the end, so 3 is refused for a
    // list of three.
    EXPECT_THROW_PTR(preset.RemoveModule(3), CInvalidArgException);
    EXPECT_THROW_PTR(preset.RemoveModule(-1), CInvalidArgException);
    EXPECT_THROW_PTR(preset.RemoveModifier(1), CInvalidArgException);
    preset.RemoveModule(1);
    preset.RemoveModifier(0);
    EXPECT_EQ(EffectsOf(preset), Concat({PlainEffects(0, 0), PlainEffects(2, 2)}));
    EXPECT_EQ(preset.m_modifiers.GetSize(), 0);
}
