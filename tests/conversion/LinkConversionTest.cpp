#include "conversion/ConversionFixture.h"
#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

namespace {
constexpr int kGone = -1;
constexpr BYTE kKind7 = 7;

// What ConvertLink makes of a link to a:p, as "m:p" or "gone"; a failed link must leave both
// bytes alone.
std::string Moved(const CPreset& preset, int a, int p, int nTarget) {
    BYTE nModule = static_cast<BYTE>(a);
    BYTE nParam = static_cast<BYTE>(p);
    if (!preset.ConvertLink(nModule, nParam, nTarget)) {
        return nModule == a && nParam == p ? "gone" : "gone, but changed";
    }
    return std::to_string(nModule) + ":" + std::to_string(nParam);
}

std::string At(int m, int p) {
    return m == kGone ? "gone" : std::to_string(m) + ":" + std::to_string(p);
}

// A preset of nModules plain modules whose module 12 is an 'n' module with its flag at
// parameter 0 (product 0x57), set or clear, and whose module 4 is an 'S' module of nEffect4.
void LinkPreset(CPreset& preset, int nProduct, int nModules, bool bFlag12 = true,
                WORD nEffect4 = kEffect2101) {
    FillPreset(preset, nProduct, nModules);
    if (nModules > 12) {
        SetModule(preset, 12, kTypeN, kEffect2100, {bFlag12 ? 1 : 0, 21, 22, 23});
    }
    if (nModules > 4) {
        SetModule(preset, 4, kTypeS, nEffect4, {41, 1, 42, 43});
    }
}
} // namespace

// ---- New module index -------------------------------------------------------------------------

TEST(ConvertLinkTest, ModuleIndexByProductPair) {
    struct Case {
        int nSource;
        int nTarget;
        std::vector<int> newIndex; // for a = 0, 1, 2, ... 15
    };
    const std::vector<int> same = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const std::vector<int> toThe57 = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17};
    const std::vector<int> toThe5A = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const std::vector<int> from57 = {0, 1, 2, 3, 4, kGone, 5, 6, 7, 8, 9, 10, kGone, 11, 12, 13};
    const std::vector<int> from5A = {0, 1, 2, 3, 4, kGone, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const Case cases[] = {
        {kProduct56, kProduct57, toThe57},
        {kProduct58, kProduct57, toThe57},
        {kProduct56, kProduct5A, toThe5A},
        {kProduct58, kProduct5A, toThe5A},
        {kProduct57, kProduct56, from57},
        {kProduct57, kProduct58, from57},
        {kProduct57, kProduct5A, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 4, 12, 13, 14}},
        {kProduct5A, kProduct56, from5A},
        {kProduct5A, kProduct58, from5A},
        {kProduct5A, kProduct57, {0, 1, 2, 3, 12, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16}},
        {kProduct56, kProduct56, same},
        {kProduct56, kProduct58, same},
        {kProduct58, kProduct56, same},
        {kProduct57, kProduct57, same},
        {kProduct5A, kProduct5A, same},
        {kProduct56, kProduct59, same},
        {kProduct59, kProduct57, same},
    };
    for (const Case& c : cases) {
        CPreset preset;
        LinkPreset(preset, c.nSource, 16);
        for (int a = 0; a < 16; ++a) {
            // Parameter 0 of every module keeps its index, also in module 12 and module 4.
            EXPECT_EQ(Moved(preset, a, 0, c.nTarget), At(c.newIndex[a], 0))
                << CodeText(c.nSource) << " to " << CodeText(c.nTarget) << " module " << a;
        }
    }
}

TEST(ConvertLinkTest, ModulesThatTheEditsMoveOrEmpty) {
    struct Case {
        int nSource;
        int nTarget;
        bool bFlag12;
        WORD nEffect4;
        int a;
        int p;
        std::string expected;
    };
    const Case cases[] = {
        // Merge: module 12 follows to module 4 only with its flag set, its parameters from 1 on
        // one place up; another effect-2100 module keeps its parameter indices.
        {kProduct57, kProduct5A, true, kEffect2101, 12, 2, "4:3"},
        {kProduct57, kProduct5A, true, kEffect2101, 12, 1, "4:2"},
        {kProduct57, kProduct5A, true, kEffect2101, 12, 0, "4:0"},
        {kProduct57, kProduct5A, false, kEffect2101, 12, 2, "gone"},
        {kProduct57, kProduct5A, true, kEffect2101, 4, 2, "4:2"},
        {kProduct57, kProduct5A, true, kEffect2101, 13, 2, "12:2"},
        // Split: an effect-2101 module 4 moves to 12 without its parameter 1.
        {kProduct5A, kProduct57, true, kEffect2101, 4, 2, "12:1"},
        {kProduct5A, kProduct57, true, kEffect2101, 4, 3, "12:2"},
        {kProduct5A, kProduct57, true, kEffect2101, 4, 1, "12:0"},
        {kProduct5A, kProduct57, true, kEffect2101, 4, 0, "12:0"},
        {kProduct5A, kProduct57, true, kEffect2100, 4, 2, "4:2"},
        {kProduct5A, kProduct57, true, kEffect2101, 12, 2, "13:2"},
        // Same product: nothing moves, whatever the effect.
        {kProduct57, kProduct57, true, kEffect2101, 4, 2, "4:2"},
        {kProduct57, kProduct57, true, kEffect2101, 12, 2, "12:2"},
        {kProduct5A, kProduct5A, true, kEffect2101, 4, 2, "4:2"},
    };
    for (const Case& c : cases) {
        CPreset preset;
        LinkPreset(preset, c.nSource, 16, c.bFlag12, c.nEffect4);
        EXPECT_EQ(Moved(preset, c.a, c.p, c.nTarget), c.expected)
            << CodeText(c.nSource) << " to " << CodeText(c.nTarget) << " link " << c.a << ":" << c.p
            << " flag " << c.bFlag12 << " effect " << c.nEffect4;
    }
}

TEST(ConvertLinkTest, OnlyTheModuleThatTheEditsMoveShiftsItsParameters) {
    // 0x57 to 0x5A: an effect-2100 'n' module at 13 and an effect-2101 'S' module at 7.
    CPreset merge;
    LinkPreset(merge, kProduct57, 16);
    SetModule(merge, 13, kTypeN, kEffect2100, {0, 31, 32});
    SetModule(merge, 12, kTypeD, kEffect2000, {0, 1, 2, 3}); // the merge ignores the effect
    EXPECT_EQ(Moved(merge, 13, 2, kProduct5A), "12:2");
    EXPECT_EQ(Moved(merge, 12, 2, kProduct5A), "4:3");
    // 0x5A to 0x57: another effect-2101 module stays where it is, with its parameters.
    CPreset split;
    LinkPreset(split, kProduct5A, 16);
    SetModule(split, 7, kTypeS, kEffect2101, {71, 1, 72});
    SetModule(split, 13, kTypeS, kEffect2101, {131, 1, 132});
    EXPECT_EQ(Moved(split, 7, 2, kProduct57), "7:2");
    EXPECT_EQ(Moved(split, 13, 2, kProduct57), "14:2");
    // 0x57 to 0x57: an effect-2101 module of the preset's own product moves nothing.
    CPreset same;
    LinkPreset(same, kProduct57, 16);
    SetModule(same, 4, kTypeS, kEffect2101, {41, 1, 42});
    EXPECT_EQ(Moved(same, 4, 2, kProduct57), "4:2");
}

TEST(ConvertLinkTest, Type14ParametersMoveWithTheModule) {
    struct Case {
        int nSource;
        int nTarget;
        int a;
        int nParams;                       // of the type-0x14 module
        std::vector<std::string> expected; // for p = 3, 4, 5, 6
    };
    const Case cases[] = {
        {kProduct56, kProduct57, 7, 5, {"8:4", "8:5", "8:6", "8:7"}},
        {kProduct58, kProduct57, 7, 7, {"8:4", "8:5", "gone", "8:3"}},
        {kProduct57, kProduct58, 6, 6, {"5:6", "5:3", "5:4", "5:5"}},
        {kProduct57, kProduct56, 13, 6, {"gone", "11:3", "11:4", "11:5"}},
        {kProduct5A, kProduct56, 3, 6, {"gone", "3:3", "3:4", "3:5"}},
        {kProduct58, kProduct56, 2, 7, {"2:3", "2:4", "gone", "gone"}},
        {kProduct5A, kProduct57, 13, 6, {"14:3", "14:4", "14:5", "14:6"}},
    };
    for (const Case& c : cases) {
        CPreset preset;
        LinkPreset(preset, c.nSource, 16);
        SetModule(preset, c.a, kType14, 0, Params({})).m_params.SetSize(c.nParams);
        for (int p = 3; p <= 6; ++p) {
            EXPECT_EQ(Moved(preset, c.a, p, c.nTarget), c.expected[p - 3])
                << CodeText(c.nSource) << " to " << CodeText(c.nTarget) << " link " << c.a << ":"
                << p;
        }
    }
}

TEST(ConvertLinkTest, IndicesBeyondAByteDoNotFollow) {
    // A link to module 253 would land on 255, which means unassigned.
    CPreset preset;
    FillPreset(preset, kProduct56, 254);
    EXPECT_EQ(Moved(preset, 252, 0, kProduct57), "254:0");
    EXPECT_EQ(Moved(preset, 253, 0, kProduct57), "gone");
    EXPECT_EQ(Moved(preset, 253, 0, kProduct5A), "254:0");
    // A type-0x14 parameter 255 would move up to 256.
    SetModule(preset, 7, kType14, kEffect100, {0, 0, 0, 0, 0});
    EXPECT_EQ(Moved(preset, 7, 254, kProduct57), "8:255");
    EXPECT_EQ(Moved(preset, 7, 255, kProduct57), "gone");
    // Parameter 255 of merged module 12 would land on 256; 254 lands on 255.
    CPreset merge;
    LinkPreset(merge, kProduct57, 16);
    EXPECT_EQ(Moved(merge, 12, 254, kProduct5A), "4:255");
    EXPECT_EQ(Moved(merge, 12, 255, kProduct5A), "gone");
    // Module 254, there to be looked at, would land on 256 or 255.
    CPreset full;
    FillPreset(full, kProduct56, 255);
    EXPECT_EQ(Moved(full, 254, 0, kProduct57), "gone");
    EXPECT_EQ(Moved(full, 254, 0, kProduct5A), "gone");
    FillPreset(full, kProduct5A, 255);
    EXPECT_EQ(Moved(full, 253, 0, kProduct57), "254:0");
    EXPECT_EQ(Moved(full, 254, 0, kProduct57), "gone");
}

TEST(ConvertLinkTest, MissingModulesAreInvalidArgument) {
    struct Case {
        int nSource;
        int nTarget;
        int nModules;
        int a;
    };
    const Case cases[] = {
        {kProduct56, kProduct57, 16, 16}, // the index follows, the module is not there
        {kProduct57, kProduct57, 3, 3},
        {kProduct57, kProduct5A, 12, 12}, // no module 12 to test the flag of
        {kProduct5A, kProduct57, 4, 4},   // no module 4 to look at the effect of
        {kProduct57, kProduct56, 14, 20},
        {kProduct56, kProduct57, 0, 0},
        // Past the list and past a byte once moved: still the module is looked for first.
        {kProduct56, kProduct57, 16, 253},
        {kProduct58, kProduct57, 16, 254},
        {kProduct56, kProduct5A, 16, 254},
        {kProduct5A, kProduct57, 16, 254},
        {kProduct57, kProduct56, 16, 254},
        {kProduct5A, kProduct58, 16, 255},
        {kProduct57, kProduct5A, 16, 255},
    };
    // Each failure says why, beside the fixed text.
    const auto saysWhy = [](const CInvalidArgException& e) { return !e.GetDetail().IsEmpty(); };
    for (const Case& c : cases) {
        CPreset preset;
        FillPreset(preset, c.nSource, c.nModules);
        BYTE nModule = static_cast<BYTE>(c.a);
        BYTE nParam = 0;
        EXPECT_TRUE(Throws<CInvalidArgException>(
            [&] { preset.ConvertLink(nModule, nParam, c.nTarget); }, saysWhy))
            << CodeText(c.nSource) << " to " << CodeText(c.nTarget) << " module " << c.a;
    }
    // Module 12 of a type without a flag parameter.
    CPreset preset;
    FillPreset(preset, kProduct57, 14);
    BYTE nModule = 12;
    BYTE nParam = 0;
    EXPECT_TRUE(Throws<CInvalidArgException>(
        [&] { preset.ConvertLink(nModule, nParam, kProduct5A); }, saysWhy));
}

TEST(ConvertLinkTest, ALinkNeedsOnlyTheModuleItNames) {
    // The split looks at module 4 alone: a preset too short for the split's edit still moves
    // the link, and the edit fails on its own.
    CPreset preset;
    LinkPreset(preset, kProduct5A, 5);
    EXPECT_EQ(Moved(preset, 4, 2, kProduct57), "12:1");
}

TEST(ConvertLinkTest, ALinkThatCannotFollowNeedsNoModule) {
    // The table answers first: 0x57 modules 5 and 12 never follow to 0x56, 0x5A module 5 never
    // follows to 0x58, even where the preset does not hold them.
    CPreset preset;
    FillPreset(preset, kProduct57, 3);
    EXPECT_EQ(Moved(preset, 5, 1, kProduct56), "gone");
    EXPECT_EQ(Moved(preset, 12, 1, kProduct58), "gone");
    FillPreset(preset, kProduct5A, 3);
    EXPECT_EQ(Moved(preset, 5, 1, kProduct58), "gone");
}

// ---- CanConvertLink and CModifier::CanConvert -------------------------------------------------

TEST(CanConvertLinkTest, FlagParametersRefuseOnlyFrom5AToAnotherProduct) {
    CPreset preset;
    FillPreset(preset, kProduct5A, 8);
    SetModule(preset, 1, kTypeS, kEffect2100, {0, 0, 0});
    SetModule(preset, 2, kTypeR, kEffect2000, {0, 0, 0});
    SetModule(preset, 3, kType14, kEffect102, {0, 0, 0, 0, 0, 0});
    struct Case {
        int a;
        int p;
        bool bExpected; // to 0x56, 0x57, 0x58 and 0x59
    };
    const Case cases[] = {
        {1, 1, false},   {1, 0, true}, {1, 2, true},    {2, 0, false}, {2, 1, true},
        {3, 255, false}, {3, 1, true}, {0, 255, false}, {0, 0, true},
    };
    for (const Case& c : cases) {
        for (int nTarget : {kProduct56, kProduct57, kProduct58, kProduct59}) {
            EXPECT_EQ(
                preset.CanConvertLink(static_cast<BYTE>(c.a), static_cast<BYTE>(c.p), nTarget),
                c.bExpected)
                << "link " << c.a << ":" << c.p << " to " << CodeText(nTarget);
        }
        EXPECT_TRUE(
            preset.CanConvertLink(static_cast<BYTE>(c.a), static_cast<BYTE>(c.p), kProduct5A));
    }
    EXPECT_THROW_PTR(preset.CanConvertLink(8, 0, kProduct57), CInvalidArgException);
    EXPECT_TRUE(preset.CanConvertLink(8, 0, kProduct5A));
    for (int nSource : {kProduct56, kProduct57, kProduct58, kProduct59}) {
        preset.m_nProductId = static_cast<BYTE>(nSource);
        EXPECT_TRUE(preset.CanConvertLink(1, 1, kProduct56)) << CodeText(nSource);
        EXPECT_TRUE(preset.CanConvertLink(8, 1, kProduct56)) << CodeText(nSource);
    }
}

TEST(ModifierCanConvertTest, ByProductKindAndLinks) {
    CPreset preset;
    FillPreset(preset, kProduct5A, 8);
    SetModule(preset, 1, kTypeS, kEffect2100, {0, 0, 0});
    struct Case {
        int nProduct; // the modifier's
        BYTE nKind;
        std::vector<tagLINK_TO> links;
        bool expected[5]; // targets 0x56, 0x57, 0x58, 0x5A, 0x59
    };
    const Case cases[] = {
        {kProduct5A, kKind7, {{1, 2}, {3, 0}}, {true, true, true, true, true}},
        {kProduct5A, kKind7, {{3, 0}, {1, 1}}, {false, false, false, true, true}},
        {kProduct5A, kModifierKind130, {}, {false, false, false, true, true}},
        {kProduct5A, kKind7, {{255, 1}, {255, 255}}, {true, true, true, true, true}},
        {kProduct5A, kKind7, {{7, 255}}, {false, false, false, true, true}},
        {kProduct57, kModifierKind130, {{1, 1}}, {true, true, true, true, true}},
        {kProduct56, kKind7, {{1, 1}}, {true, true, true, true, true}},
        {kProduct58, kModifierKind130, {{1, 1}}, {true, true, true, true, true}},
        {kProduct59, kModifierKind130, {{1, 1}}, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        CModifier modifier(&preset);
        modifier.m_nProductId = c.nProduct;
        modifier.m_nType = c.nKind;
        for (const tagLINK_TO& to : c.links) {
            tagPARAM_LINK link = Link(to.nModule, to.nParam);
            modifier.m_links.Add(link);
        }
        for (int t = 0; t < 5; ++t) {
            EXPECT_EQ(modifier.CanConvert(kProducts[t]), c.expected[t])
                << "modifier of " << CodeText(c.nProduct) << " kind " << int(c.nKind) << " to "
                << CodeText(kProducts[t]);
        }
    }
}

TEST(ModifierCanConvertTest, LinkToAMissingModuleIsInvalidArgument) {
    CPreset preset;
    FillPreset(preset, kProduct5A, 8);
    CModifier& modifier = AddModifier(preset, kKind7, {{2, 0}, {8, 0}});
    EXPECT_THROW_PTR(modifier.CanConvert(kProduct58), CInvalidArgException);
    EXPECT_TRUE(modifier.CanConvert(kProduct5A));
}

// ---- CModifier::Convert -----------------------------------------------------------------------

TEST(ModifierConvertTest, MovesOrCutsEachAssignedLink) {
    CPreset preset;
    LinkPreset(preset, kProduct57, 16);
    CModifier& modifier =
        AddModifier(preset, kKind7, {{6, 2}, {5, 3}, {255, 9}, {12, 1}, {13, 0}, {255, 0}});
    modifier.m_links[3].value1 = P(300, 2);
    modifier.Convert(kProduct56);
    const std::vector<std::string> expected = {"5:2", "255:3", "255:9", "255:1", "11:0", "255:0"};
    ASSERT_EQ(modifier.m_links.GetSize(), 6);
    for (int i = 0; i < 6; ++i) {
        const tagPARAM_LINK& link = modifier.m_links.GetAt(i);
        EXPECT_EQ(std::to_string(link.nModule) + ":" + std::to_string(link.nParam), expected[i])
            << "link " << i;
        EXPECT_EQ(link.value1.nValue, i == 3 ? 300 : 11) << "link " << i;
        EXPECT_EQ(link.value1.nSize, i == 3 ? 2 : 0) << "link " << i;
        EXPECT_EQ(link.value2.nValue, 22) << "link " << i;
    }
    EXPECT_EQ(modifier.m_nType, kKind7);
    EXPECT_EQ(modifier.m_nProductId, kProduct57);
    EXPECT_EQ(ParamText(modifier), ParamText(Params({kKind7})));
}

TEST(ModifierConvertTest, From5AToOldLinksAvoidingFlagsConvert) {
    CPreset preset;
    FillPreset(preset, kProduct5A, 10);
    SetModule(preset, 1, kTypeS, kEffect2100, {0, 0, 0});
    CModifier& modifier = AddModifier(preset, kKind7, {{1, 2}, {5, 0}, {6, 0}});
    ASSERT_TRUE(modifier.CanConvert(kProduct56));
    modifier.Convert(kProduct56);
    EXPECT_EQ(modifier.m_links[0].nModule, 1);
    EXPECT_EQ(modifier.m_links[1].nModule, tagPARAM_LINK::kUnassigned);
    EXPECT_EQ(modifier.m_links[2].nModule, 5);
}
