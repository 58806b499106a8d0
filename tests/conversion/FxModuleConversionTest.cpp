/*
 * Checks how a module's effect number and parameter list are carried from one product number to
 * another, and which moves are refused. The tests start at the flag parameter, go on to
 * CanConvert, which reads that flag for some pairs, then to Convert, which rewrites the module in
 * place, and end with ConvertParamIndex, which tells where a single index lands. Convert picks its
 * rule from the module's own m_nProductId and leaves that field as it was, so a chain of
 * conversions has to set it between the steps. The last test ties the two halves together: index
 * moves and parameter moves must agree.
 */
#include "conversion/ConversionFixture.h"
#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// What GetFlagParamIndex returns for a type that has no flag parameter; IsFlagSet throws for such
// a type instead of reading a parameter.
constexpr BYTE kNoFlag = CFxModule::kNoFlagParam;
// The character codes of 'T', 'U' and 'V', which lie inside the range 'Q' to 'W' where the types
// have a flag parameter. The two constants after them lie just outside it, so the table catches a
// bound that is off by one.
constexpr BYTE kTypeT = 0x54;
constexpr BYTE kTypeU = 0x55;
constexpr BYTE kTypeV = 0x56;
constexpr BYTE kTypeP = 0x50; // just below 'Q'
constexpr BYTE kTypeX = 0x58; // just above 'W'

// Converts the module and gives it the target product, as writing and reading it back would.
void ConvertAndRelabel(CFxModule& module, int nProduct) {
    module.Convert(nProduct);
    // Convert reads this field to choose its rule and does not update it. Without the assignment a
    // second Convert would still start from the old product.
    module.m_nProductId = nProduct;
}
} // namespace

// ---- Flag parameter ---------------------------------------------------------------------------

TEST(FlagParamTest, IndexByTypeAndProduct) {
    struct Case {
        BYTE nType;
        int nProduct;
        BYTE nExpected;
    };
    // Within 'Q' to 'W' only type R keeps its flag in parameter 0, the others in parameter 1. Type
    // N is the one whose index depends on the product: 0 on 0x57 and 1 on the other four.
    const Case cases[] = {
        {kTypeQ, kProduct5A, 1},        {kTypeR, kProduct5A, 0},
        {kTypeS, kProduct5A, 1},        {kTypeT, kProduct5A, 1},
        {kTypeU, kProduct5A, 1},        {kTypeV, kProduct5A, 1},
        {kTypeW, kProduct5A, 1},        {kTypeD, kProduct57, 1},
        {kTypeD, kProduct5A, 1},        {kTypeN, kProduct57, 0},
        {kTypeN, kProduct56, 1},        {kTypeN, kProduct58, 1},
        {kTypeN, kProduct5A, 1},        {kTypeN, kProduct59, 1},
        {kType14, kProduct57, kNoFlag}, {kTypeP, kProduct5A, kNoFlag},
        {kTypeX, kProduct5A, kNoFlag},  {kPlainType, kProduct57, kNoFlag},
        {0xFF, kProduct57, kNoFlag},
    };
    for (const Case& c : cases) {
        const CFxModule module = MakeModule(c.nProduct, c.nType, 0, {});
        EXPECT_EQ(module.GetFlagParamIndex(), c.nExpected)
            << "type " << CodeText(c.nType) << " on " << CodeText(c.nProduct);
    }
}

TEST(FlagParamTest, IsFlagSetTestsOnlyTheFlagParameter) {
    struct Case {
        BYTE nType;
        int nProduct;
        std::vector<tagPARAM> params;
        bool bExpected;
    };
    // The rows put different values in parameters 0 and 1, so reading the wrong one gives the
    // wrong answer: {1, 0} is set for type N on 0x57 but clear on 0x5A. A value of 2 counts as
    // set, so the test is for nonzero and not for 1. The last two rows differ only in the value of
    // a parameter of width 2, which shows that the width alone does not set the flag.
    const Case cases[] = {
        {kTypeN, kProduct57, Params({1, 0}), true},
        {kTypeN, kProduct57, Params({0, 1}), false},
        {kTypeN, kProduct5A, Params({1, 0}), false},
        {kTypeN, kProduct5A, Params({0, 1}), true},
        {kTypeR, kProduct5A, Params({2, 0}), true},
        {kTypeD, kProduct57, Params({9, 0, 9}), false},
        {kTypeS, kProduct5A, {P(0), P(300, 2)}, true},
        {kTypeS, kProduct5A, {P(0), P(0, 2)}, false},
    };
    for (const Case& c : cases) {
        const CFxModule module = MakeModule(c.nProduct, c.nType, 0, c.params);
        EXPECT_EQ(module.IsFlagSet(), c.bExpected)
            << "type " << CodeText(c.nType) << " " << ParamText(c.params);
    }
}

// IsFlagSet must throw both when the list is too short for the flag's index and when the type has
// no flag at all. The type-0x14 module has six nonzero parameters, so there only the type can be
// the cause.
TEST(FlagParamTest, MissingFlagParameterIsInvalidArgument) {
    // 'd' with a single parameter, 'n' of 0x57 without any, a type without a flag parameter.
    const CFxModule modules[] = {
        MakeModule(kProduct57, kTypeD, kEffect2000, Params({1})),
        MakeModule(kProduct57, kTypeN, kEffect2100, {}),
        MakeModule(kProduct5A, kTypeN, kEffect2100, Params({1})),
        MakeModule(kProduct57, kType14, kEffect102, Params({1, 1, 1, 1, 1, 1})),
    };
    for (const CFxModule& module : modules) {
        EXPECT_THROW_PTR(module.IsFlagSet(), CInvalidArgException)
            << "type " << CodeText(module.m_nType);
    }
}

// ---- CanConvert -------------------------------------------------------------------------------

TEST(FxModuleCanConvertTest, ByProductTypeEffectAndFlag) {
    struct Case {
        int nProduct;
        BYTE nType;
        WORD nEffect;
        int nFlag;        // value of parameter 0 and 1
        // Indexed like kProducts, so the order of the columns must follow the order of that array.
        bool expected[5]; // targets 0x56, 0x57, 0x58, 0x5A, 0x59
    };
    // From 0x56 every target is open, while 0x59 and the unknown product 0x00 cannot even go to
    // themselves. Between 0x57 and 0x5A the effect decides: 2100 blocks 0x57 to 0x5A, and 2101
    // blocks the way back. Towards 0x56 and 0x58 the flag decides, and its sense varies: a set
    // flag blocks type D and type N on 0x57, whereas on 0x5A a clear flag blocks type S and a set
    // one lets types S and N through. Type 0x14 has no flag and passes there even with flag 0.
    const Case cases[] = {
        {kProduct56, kTypeD, kEffect2000, 1, {true, true, true, true, true}},
        {kProduct56, kType14, kEffect2101, 0, {true, true, true, true, true}},
        {kProduct57, kTypeD, kEffect2000, 1, {false, true, false, true, false}},
        {kProduct57, kTypeD, kEffect2000, 0, {true, true, true, true, false}},
        {kProduct57, kTypeN, kEffect2100, 1, {false, true, false, false, false}},
        {kProduct57, kTypeN, kEffect2100, 0, {true, true, true, false, false}},
        {kProduct57, kTypeN, kEffect2000, 0, {true, true, true, true, false}},
        {kProduct57, kType14, kEffect2100, 0, {true, true, true, false, false}},
        {kProduct57, kTypeS, kEffect2101, 1, {true, true, true, true, false}},
        {kProduct58, kTypeD, kEffect2101, 1, {true, true, true, true, false}},
        {kProduct5A, kTypeS, kEffect2101, 0, {false, false, false, true, false}},
        {kProduct5A, kTypeS, kEffect2100, 1, {true, true, true, true, false}},
        {kProduct5A, kType14, kEffect2101, 0, {true, false, true, true, false}},
        {kProduct5A, kTypeD, kEffect2000, 1, {false, true, false, true, false}},
        {kProduct5A, kTypeD, kEffect2000, 0, {true, true, true, true, false}},
        {kProduct5A, kTypeN, kEffect2100, 1, {true, true, true, true, false}},
        {kProduct59, kPlainType, kPlainEffect, 0, {false, false, false, false, false}},
        {0x00, kPlainType, kPlainEffect, 0, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        // The same value goes into parameters 0 and 1, so the row's flag is seen whichever of the
        // two the type uses.
        const CFxModule module =
            MakeModule(c.nProduct, c.nType, c.nEffect, Params({c.nFlag, c.nFlag}));
        for (int t = 0; t < 5; ++t) {
            EXPECT_EQ(module.CanConvert(kProducts[t]), c.expected[t])
                << CodeText(c.nProduct) << " type " << CodeText(c.nType) << " effect " << c.nEffect
                << " flag " << c.nFlag << " to " << CodeText(kProducts[t]);
        }
    }
}

TEST(FxModuleCanConvertTest, FlagTestWithoutFlagParameterIsInvalidArgument) {
    // Type D keeps its flag in parameter 1, and this module has only parameter 0. The exception
    // therefore shows for which targets CanConvert reads the flag.
    const CFxModule d57 = MakeModule(kProduct57, kTypeD, kEffect2000, Params({1}));
    EXPECT_THROW_PTR(d57.CanConvert(kProduct56), CInvalidArgException);
    EXPECT_THROW_PTR(d57.CanConvert(kProduct58), CInvalidArgException);
    EXPECT_TRUE(d57.CanConvert(kProduct57)); // no flag test there
    const CFxModule d5A = MakeModule(kProduct5A, kTypeD, kEffect2000, {});
    EXPECT_THROW_PTR(d5A.CanConvert(kProduct56), CInvalidArgException);
    // Between 0x5A and 0x57 only the effect counts, so an empty parameter list does no harm.
    EXPECT_TRUE(d5A.CanConvert(kProduct57));
}

// ---- Convert ----------------------------------------------------------------------------------

namespace {
// Type-0x14 parameters p0, p1, ... as distinct values in several widths.
std::vector<tagPARAM> Layout(int nCount) {
    std::vector<tagPARAM> params;
    for (int i = 0; i < nCount; ++i) {
        // Values start at 10, so no layout parameter can be mistaken for a new zero one. The width
        // changes between neighbours, so a move that carries the value but not the width shows up
        // too.
        params.push_back(P(10 + i, i % 3)); // widths 0, 1, 2
    }
    return params;
}

// The parameters at the given indices of Layout, 0 for a new zero parameter.
std::vector<tagPARAM> Pick(int nCount, std::initializer_list<int> indices) {
    const std::vector<tagPARAM> layout = Layout(nCount);
    std::vector<tagPARAM> params;
    for (int i : indices) {
        // A negative index gives the new zero parameter, while 0 picks p0. Other indices must be
        // below nCount, as the vector access is not range checked. Pick(5, {0, 1, 2, z, 3, 4})
        // thus gives the values 10, 11, 12, 0, 13, 14.
        params.push_back(i < 0 ? P(0) : layout[i]);
    }
    return params;
}
constexpr int z = -1; // a new zero parameter in Pick
} // namespace

TEST(FxModuleConvertTest, Type14LayoutsByProductPair) {
    struct Case {
        int nProduct;
        int nTarget;
        int nBefore;
        WORD nEffect;
        std::vector<tagPARAM> after;
    };
    // Products 0x57 and 0x5A have one parameter more than 0x56, at index 3; 0x58 keeps that one at
    // index 6, behind another extra at index 5. Going from 0x57 to 0x58 with six parameters, p3 is
    // taken out, which leaves p0, p1, p2, p4, p5; a zero goes in at index 5 and p3 is put at the
    // end. With only four, the gap up to index 5 is filled with zeros first. With eight, p6 and p7
    // stay behind the new zero and p3 still comes last, at index 8.
    const Case cases[] = {
        {kProduct56, kProduct57, 5, kEffect102, Pick(5, {0, 1, 2, z, 3, 4})},
        {kProduct56, kProduct5A, 5, kEffect102, Pick(5, {0, 1, 2, z, 3, 4})},
        {kProduct56, kProduct57, 2, kEffect102, Pick(2, {0, 1, z, z})},
        {kProduct56, kProduct58, 5, kEffect101, Pick(5, {0, 1, 2, 3, 4, z, z})},
        {kProduct57, kProduct56, 6, kEffect100, Pick(6, {0, 1, 2, 4, 5})},
        {kProduct5A, kProduct56, 6, kEffect100, Pick(6, {0, 1, 2, 4, 5})},
        {kProduct57, kProduct56, 4, kEffect100, Pick(4, {0, 1, 2})},
        {kProduct57, kProduct58, 6, kEffect101, Pick(6, {0, 1, 2, 4, 5, z, 3})},
        {kProduct5A, kProduct58, 6, kEffect101, Pick(6, {0, 1, 2, 4, 5, z, 3})},
        {kProduct57, kProduct58, 4, kEffect101, Pick(4, {0, 1, 2, z, z, z, 3})},
        {kProduct57, kProduct58, 8, kEffect101, Pick(8, {0, 1, 2, 4, 5, z, 6, 7, 3})},
        {kProduct58, kProduct56, 7, kEffect100, Pick(7, {0, 1, 2, 3, 4})},
        {kProduct58, kProduct57, 7, kEffect102, Pick(7, {0, 1, 2, 6, 3, 4})},
        {kProduct58, kProduct5A, 7, kEffect102, Pick(7, {0, 1, 2, 6, 3, 4})},
        {kProduct58, kProduct57, 8, kEffect102, Pick(8, {0, 1, 2, 6, 3, 4, 7})},
    };
    for (const Case& c : cases) {
        // The effect starts at 0, so the expected number can only come from Convert.
        CFxModule module = MakeModule(c.nProduct, kType14, 0, Layout(c.nBefore));
        module.m_nPosition = 9;
        module.Convert(c.nTarget);
        const std::string what = CodeText(c.nProduct) + " to " + CodeText(c.nTarget) + " from " +
                                 std::to_string(c.nBefore) + " parameters";
        EXPECT_EQ(module.m_nEffectId, c.nEffect) << what;
        EXPECT_EQ(ParamText(module), ParamText(c.after)) << what;
        EXPECT_EQ(module.m_nType, kType14) << what;
        // The product number must still be that of the source, since setting the new one is left
        // to the caller.
        EXPECT_EQ(module.m_nProductId, c.nProduct) << what;
        EXPECT_EQ(module.m_nPosition, 9) << what;
    }
}

// A source parameter that has to be removed or moved must exist. From 0x57 or 0x5A that is index
// 3, so three parameters are one too few; from 0x58 it is index 6, so six are one too few. Sources
// with 0x56 are absent, because a short list is padded there.
TEST(FxModuleConvertTest, Type14TooFewParametersIsInvalidArgumentAfterTheEffectIsSet) {
    struct Case {
        int nProduct;
        int nTarget;
        int nParams;
        WORD nEffect;
    };
    const Case cases[] = {
        {kProduct57, kProduct56, 3, kEffect100}, {kProduct5A, kProduct56, 0, kEffect100},
        {kProduct58, kProduct56, 6, kEffect100}, {kProduct58, kProduct57, 6, kEffect102},
        {kProduct58, kProduct5A, 0, kEffect102},
    };
    for (const Case& c : cases) {
        CFxModule module = MakeModule(c.nProduct, kType14, 0, Layout(c.nParams));
        EXPECT_THROW_PTR(module.Convert(c.nTarget), CInvalidArgException)
            << CodeText(c.nProduct) << " to " << CodeText(c.nTarget);
        // The effect number is written before the parameters are checked, so a caller that catches
        // the exception holds a module with the new effect and the old parameters.
        EXPECT_EQ(module.m_nEffectId, c.nEffect);
        EXPECT_EQ(ParamText(module), ParamText(Layout(c.nParams)));
    }
}

TEST(FxModuleConvertTest, CombinationsWithoutARowLeaveTheModuleAlone) {
    struct Case {
        int nProduct;
        BYTE nType;
        WORD nEffect;
        int nTarget;
    };
    // These pairs need no change or have no rule: the same product, 0x57 and 0x5A with their
    // common type-0x14 layout, 0x59 on either side, effect 102 on a type other than 0x14, and
    // effect 601 with a target other than 0x56. The last two rows are pairs that CanConvert
    // refuses; Convert does not throw for them, so its return tells a caller nothing about whether
    // the move was allowed.
    const Case cases[] = {
        {kProduct56, kType14, kEffect100, kProduct56},
        {kProduct57, kType14, kEffect102, kProduct57},
        {kProduct57, kType14, kEffect102, kProduct5A},
        {kProduct5A, kType14, kEffect102, kProduct57},
        {kProduct58, kType14, kEffect101, kProduct58},
        {kProduct58, kType14, kEffect101, kProduct59},
        {kProduct59, kType14, kEffect102, kProduct56},
        {kProduct57, kTypeS, kEffect102, kProduct56},
        {kProduct56, kTypeD, kEffect601, kProduct56},
        {kProduct58, kTypeD, kEffect601, kProduct57},
        {kProduct57, kTypeD, kEffect601, kProduct58},
        {kProduct5A, kTypeN, kEffect601, kProduct5A},
        {kProduct59, kTypeD, kEffect601, kProduct56},
        {kProduct5A, kTypeS, kEffect2101, kProduct57},
        {kProduct57, kTypeN, kEffect2100, kProduct5A},
    };
    for (const Case& c : cases) {
        // Seven parameters are enough for each type-0x14 move and for the write to parameter 6 of
        // effect 600, so a rule applied by mistake would show as a changed list and not as an
        // exception.
        CFxModule module = MakeModule(c.nProduct, c.nType, c.nEffect, Layout(7));
        module.Convert(c.nTarget);
        EXPECT_EQ(module.m_nEffectId, c.nEffect)
            << CodeText(c.nProduct) << " type " << CodeText(c.nType) << " to "
            << CodeText(c.nTarget);
        EXPECT_EQ(ParamText(module), ParamText(Layout(7)));
    }
}

TEST(FxModuleConvertTest, Effect601To56BecomesEffect600) {
    for (int nProduct : {kProduct57, kProduct58, kProduct5A}) {
        // The rule goes by the effect, so types with and without a flag parameter give the same
        // result.
        for (BYTE nType : {kTypeD, kTypeS, kPlainType}) {
            std::vector<tagPARAM> params = Layout(8);
            // A wide, nonzero value, so that clearing the value can be told apart from replacing
            // the whole parameter.
            params[0] = P(300, 2);
            CFxModule module = MakeModule(nProduct, nType, kEffect601, params);
            module.Convert(kProduct56);
            std::vector<tagPARAM> expected = params;
            expected[0] = P(0, 2); // its width stays
            expected[6] = P(99);
            EXPECT_EQ(module.m_nEffectId, kEffect600) << CodeText(nProduct);
            EXPECT_EQ(ParamText(module), ParamText(expected)) << CodeText(nProduct);
        }
    }
}

TEST(FxModuleConvertTest, Effect600WithoutItsParametersIsInvalidArgument) {
    // Without parameter 0 nothing but the effect number changes; without parameter 6,
    // parameter 0 is already cleared.
    CFxModule empty = MakeModule(kProduct58, kTypeD, kEffect601, {});
    EXPECT_THROW_PTR(empty.Convert(kProduct56), CInvalidArgException);
    EXPECT_EQ(empty.m_nEffectId, kEffect600);

    // Six parameters end at index 5, so clearing parameter 0 succeeds and the write to parameter 6
    // fails.
    CFxModule six = MakeModule(kProduct57, kTypeD, kEffect601, Layout(6));
    EXPECT_THROW_PTR(six.Convert(kProduct56), CInvalidArgException);
    EXPECT_EQ(six.m_nEffectId, kEffect600);
    std::vector<tagPARAM> expected = Layout(6);
    // Only the value is cleared; the width from Layout has to remain, even though the conversion
    // failed halfway.
    expected[0].nValue = 0;
    EXPECT_EQ(ParamText(six), ParamText(expected));

    // Called directly, the method checks neither product nor effect: a module of 0x56 with effect
    // 2000 is changed as well. That choice is made in Convert.
    CFxModule direct = MakeModule(kProduct56, kTypeD, kEffect2000, Layout(7));
    direct.ConvertToEffect600();
    EXPECT_EQ(direct.m_nEffectId, kEffect600);
    EXPECT_EQ(direct.m_params.GetAt(6).nValue, 99);
}

TEST(FxModuleConvertTest, Type14RoundTrips) {
    struct Case {
        int nFirst;
        int nVia;
        int nParams;
        WORD nEffect;
        std::vector<tagPARAM> after;
    };
    // A round trip loses just what the middle product has no place for. From 0x58 via 0x57, p5 is
    // dropped and comes back as zero, while p6 waits at index 3 and returns to 6. From 0x57 via
    // 0x56, p3 is lost and a zero takes its place. Starting from 0x56 nothing is lost, since the
    // zeros added on the way out are removed on the way back.
    const Case cases[] = {
        {kProduct58, kProduct57, 7, kEffect101, Pick(7, {0, 1, 2, 3, 4, z, 6})},
        {kProduct58, kProduct5A, 7, kEffect101, Pick(7, {0, 1, 2, 3, 4, z, 6})},
        {kProduct57, kProduct58, 6, kEffect102, Layout(6)},
        {kProduct5A, kProduct58, 6, kEffect102, Layout(6)},
        {kProduct56, kProduct57, 5, kEffect100, Layout(5)},
        {kProduct56, kProduct58, 5, kEffect100, Layout(5)},
        {kProduct57, kProduct56, 6, kEffect102, Pick(6, {0, 1, 2, z, 4, 5})},
    };
    for (const Case& c : cases) {
        CFxModule module = MakeModule(c.nFirst, kType14, 0, Layout(c.nParams));
        // Relabelling makes the second call start from the middle product's layout; the final
        // effect then depends on the last target alone.
        ConvertAndRelabel(module, c.nVia);
        ConvertAndRelabel(module, c.nFirst);
        EXPECT_EQ(module.m_nEffectId, c.nEffect)
            << CodeText(c.nFirst) << " via " << CodeText(c.nVia);
        EXPECT_EQ(ParamText(module), ParamText(c.after))
            << CodeText(c.nFirst) << " via " << CodeText(c.nVia);
    }
}

// ---- ConvertParamIndex ------------------------------------------------------------------------

namespace {
// Marks an index whose parameter is dropped; ConvertParamIndex reports this by returning false.
constexpr int kGone = -1;
} // namespace

TEST(ConvertParamIndexTest, Type14IndexMoves) {
    struct Case {
        int nProduct;
        int nTarget;
        std::vector<int> newIndex; // for p = 0, 1, 2, ...
    };
    // The moves mirror those of Convert. From 0x58 to 0x57, p6 goes to index 3 and pushes 3 and 4
    // up to 4 and 5, p5 is cut, and from 7 on each index drops by one. Pairs with the same layout,
    // and those with 0x59, leave the index alone.
    const Case cases[] = {
        {kProduct56, kProduct57, {0, 1, 2, 4, 5, 6}},
        {kProduct56, kProduct5A, {0, 1, 2, 4, 5, 6}},
        {kProduct56, kProduct58, {0, 1, 2, 3, 4, 5}},
        {kProduct58, kProduct56, {0, 1, 2, 3, 4, kGone, kGone, kGone}},
        {kProduct58, kProduct57, {0, 1, 2, 4, 5, kGone, 3, 6, 7}},
        {kProduct58, kProduct5A, {0, 1, 2, 4, 5, kGone, 3, 6, 7}},
        {kProduct57, kProduct56, {0, 1, 2, kGone, 3, 4, 5}},
        {kProduct5A, kProduct56, {0, 1, 2, kGone, 3, 4, 5}},
        {kProduct57, kProduct58, {0, 1, 2, 6, 3, 4, 5}},
        {kProduct5A, kProduct58, {0, 1, 2, 6, 3, 4, 5}},
        {kProduct57, kProduct5A, {0, 1, 2, 3, 4, 5, 6}},
        {kProduct5A, kProduct57, {0, 1, 2, 3, 4, 5, 6}},
        {kProduct57, kProduct57, {0, 1, 2, 3, 4, 5, 6}},
        {kProduct59, kProduct57, {0, 1, 2, 3, 4, 5, 6}},
        {kProduct56, kProduct59, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        // Some rows ask for indices 7 and 8, which this module does not have. The answer comes
        // from the product pair and not from the number of parameters.
        const CFxModule module = MakeModule(c.nProduct, kType14, 0, Layout(7));
        for (int p = 0; p < static_cast<int>(c.newIndex.size()); ++p) {
            BYTE nParam = static_cast<BYTE>(p);
            const bool bFollows = module.ConvertParamIndex(nParam, c.nTarget);
            const std::string what =
                CodeText(c.nProduct) + " to " + CodeText(c.nTarget) + " p" + std::to_string(p);
            EXPECT_EQ(bFollows, c.newIndex[p] != kGone) << what;
            // An index that does not follow must be left unchanged, so a caller can still name the
            // parameter that was cut.
            EXPECT_EQ(nParam, bFollows ? c.newIndex[p] : p) << what;
        }
    }
}

// Effect 601 belongs here because its conversion to 0x56 overwrites parameters 0 and 6 where they
// are and moves none.
TEST(ConvertParamIndexTest, OtherTypesAndEffectsKeepTheirIndex) {
    // The parameter moves of effects 2100 and 2101 belong to the merge and the split of the
    // modules that they move, not to a module on its own.
    const CFxModule modules[] = {
        MakeModule(kProduct5A, kTypeS, kEffect2101, Layout(4)),
        MakeModule(kProduct57, kTypeS, kEffect2101, Layout(4)),
        MakeModule(kProduct57, kTypeN, kEffect2100, Layout(4)),
        MakeModule(kProduct58, kTypeD, kEffect601, Layout(7)),
    };
    for (const CFxModule& module : modules) {
        for (int nTarget : kProducts) {
            for (int p : {0, 1, 2, 3, 6}) {
                BYTE nParam = static_cast<BYTE>(p);
                EXPECT_TRUE(module.ConvertParamIndex(nParam, nTarget));
                EXPECT_EQ(nParam, p)
                    << "effect " << module.m_nEffectId << " to " << CodeText(nTarget);
            }
        }
    }
}

TEST(ConvertParamIndexTest, IndexBeyondAByteDoesNotFollow) {
    const CFxModule module = MakeModule(kProduct56, kType14, kEffect100, Layout(5));
    // From 0x56 to 0x57 an index of 3 or more goes up by one, so 254 is the last that still fits a
    // BYTE. For 255 the result would be 256, which would wrap to 0 and point at the wrong
    // parameter; the call returns false and keeps 255.
    BYTE nParam = 254;
    EXPECT_TRUE(module.ConvertParamIndex(nParam, kProduct57));
    EXPECT_EQ(nParam, 255);
    nParam = 255;
    EXPECT_FALSE(module.ConvertParamIndex(nParam, kProduct5A));
    EXPECT_EQ(nParam, 255);
}

// Every parameter that ConvertParamIndex lets follow sits, after Convert, at the index it gives;
// every one it cuts is gone. Run for each pair of products on the type-0x14 layout of the
// source product, whose parameters are distinct.
TEST(ConvertParamIndexTest, AgreesWithConvertOnEveryLayout) {
    struct Layout14 {
        int nProduct;
        int nParams;
    };
    // Each product is given the full number of parameters of its layout. With fewer or more,
    // Convert pads or appends, and the plain index moves need not match its result.
    const Layout14 layouts[] = {{kProduct56, 5}, {kProduct57, 6}, {kProduct58, 7}, {kProduct5A, 6}};
    for (const Layout14& source : layouts) {
        for (int nTarget : kProducts) {
            const CFxModule before =
                MakeModule(source.nProduct, kType14, 0, Layout(source.nParams));
            // Convert works on a copy, because the loop still needs the source's parameters and
            // asks the unconverted module for the index moves.
            CFxModule after(before);
            after.Convert(nTarget);
            const std::vector<tagPARAM> moved = ParamsOf(after);
            for (int p = 0; p < source.nParams; ++p) {
                const tagPARAM value = before.m_params.GetAt(p);
                BYTE nParam = static_cast<BYTE>(p);
                const std::string what = CodeText(source.nProduct) + " to " + CodeText(nTarget) +
                                         " p" + std::to_string(p);
                if (before.ConvertParamIndex(nParam, nTarget)) {
                    // ASSERT and not EXPECT, because the next lines index the vector, and going on
                    // after a failure would read past its end.
                    ASSERT_LT(static_cast<std::size_t>(nParam), moved.size()) << what;
                    EXPECT_EQ(moved[nParam].nValue, value.nValue) << what;
                    EXPECT_EQ(moved[nParam].nSize, value.nSize) << what;
                } else {
                    // Searching by value works because Layout gives each parameter its own nonzero
                    // value: neither another parameter nor an inserted zero can pass for the one
                    // that was cut.
                    EXPECT_TRUE(std::none_of(moved.begin(), moved.end(), [&](const tagPARAM& q) {
                        return q.nValue == value.nValue;
                    })) << what;
                }
            }
        }
    }
}
