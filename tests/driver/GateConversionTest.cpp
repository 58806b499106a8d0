// The noise gate that is on, in the two layouts that hold it: as module 12 (type 'n', effect
// 2100) on 0x57 and as module 4 (type 'S', effect 2101) on 0x5A. Such a preset goes to 0x57
// and 0x5A only; the gate moves between the two places with its parameters and links. The
// expected presets are written out by hand and encoded by the fixture builder.

#include "NativePresetConversionServer.h"
#include "support/DriverFixture.h"

#include <gtest/gtest.h>

namespace {
// Module i of the plain kind: no conversion rule touches it.
CModuleSpec Plain(int i) {
    return M(0x01, static_cast<WORD>(1000 + i), {P(i)});
}

CPresetSpec Preset(BYTE nProduct, const std::vector<CModuleSpec>& modules,
                   const std::vector<CModifierSpec>& modifiers) {
    CPresetSpec spec;
    spec.m_nProductId = nProduct;
    spec.m_strName = "Gate";
    for (const CModuleSpec& module : modules) {
        spec.AddModule(module);
        spec.m_modules.back().m_nPosition = static_cast<BYTE>(spec.m_modules.size() - 1);
    }
    spec.m_modifiers = modifiers;
    const int nFirst = nProduct == 0x57 || nProduct == 0x5A ? 7 : 6;
    for (int k = 0; k < 4; ++k) {
        spec.m_blocks[k] = {0xB0, 0xB1, 0xB2, 0xB3, static_cast<BYTE>(nFirst + k)};
    }
    return spec;
}

const CModifierSpec kNewMacro = {
    130, {P(0)}, {L(255, 0, P(0), P(0)), L(255, 0, P(0), P(0)), L(255, 0, P(0), P(0))}};

class GateConversionTest : public ::testing::Test {
protected:
    // Converts the source to all four products at once; returns the result.
    int ConvertToAll(const CPresetSpec& source) {
        WriteFileBytes(m_dir.Path("source"), EncodePreset(source));
        return Convert(m_dir.Path("source"), {m_dir.Path("out.vxa"), m_dir.Path("out.vxb"),
                                              m_dir.Path("out.vxc"), m_dir.Path("out.vxd")});
    }

    CTempDir m_dir;
};

TEST_F(GateConversionTest, FromModule12Of57ToModule4Of5A) {
    std::vector<CModuleSpec> modules;
    for (int i = 0; i < 16; ++i) {
        modules.push_back(Plain(i));
    }
    modules[4] = M(0x53, 900, {P(0), P(0), P(0), P(0), P(0)});
    modules[5] = M(0x64, 2000, {P(0), P(0), P(0), P(0), P(0)});
    // On (parameter 0); 125 + 3 no longer fits the one-byte form.
    modules[12] = M(0x6E, 2100, {P(125), P(20), P(7), P(300, 2)});
    const CModifierSpec lfo = {
        1, {P(1)}, {L(12, 2, P(0), P(127)), L(12, 0, P(1), P(2)), L(13, 0, P(3), P(4))}};
    const CPresetSpec source = Preset(0x57, modules, {lfo});

    EXPECT_EQ(ConvertToAll(source), PRESETCONV_WROTE_0x57 | PRESETCONV_WROTE_0x5A);

    std::vector<CModuleSpec> expected = modules;
    expected[4] = M(0x53, 2101, {P(128, 1), P(1), P(20), P(7), P(300, 2)});
    expected.erase(expected.begin() + 12);
    const CModifierSpec movedLfo = {
        1, {P(1)}, {L(4, 3, P(0), P(127)), L(4, 0, P(1), P(2)), L(12, 0, P(3), P(4))}};
    EXPECT_TRUE(SameBytes(EncodePreset(Preset(0x5A, expected, {movedLfo, kNewMacro})),
                          ReadFileBytes(m_dir.Path("out.vxc"))));
    EXPECT_TRUE(SameBytes(EncodePreset(source), ReadFileBytes(m_dir.Path("out.vxb"))));
    EXPECT_FALSE(PathExists(m_dir.Path("out.vxa")));
    EXPECT_FALSE(PathExists(m_dir.Path("out.vxd")));
}

TEST_F(GateConversionTest, FromModule4Of5AToModule12Of57) {
    std::vector<CModuleSpec> modules;
    for (int i = 0; i < 15; ++i) {
        modules.push_back(Plain(i));
    }
    modules[4] = M(0x53, 2101, {P(10), P(1), P(33), P(44)}); // on (parameter 1)
    modules[5] = M(0x64, 2000, {P(0), P(0), P(0), P(0), P(0)});
    const CModifierSpec lfo = {
        1, {P(1)}, {L(4, 2, P(0), P(127)), L(4, 0, P(1), P(2)), L(13, 0, P(3), P(4))}};
    // Both go: 0x57 has no macro modifier, and the switch of the gate cannot be reached there.
    const CModifierSpec macro = {130, {P(0)}, {L(2, 0, P(0), P(1))}};
    const CModifierSpec toSwitch = {2, {P(0)}, {L(4, 1, P(0), P(1))}};
    const CPresetSpec source = Preset(0x5A, modules, {lfo, macro, toSwitch});

    EXPECT_EQ(ConvertToAll(source), PRESETCONV_WROTE_0x57 | PRESETCONV_WROTE_0x5A);

    std::vector<CModuleSpec> expected = modules;
    expected[4] = M(0x53, 900, {P(0), P(0), P(0), P(0), P(0)});
    expected.insert(expected.begin() + 12, M(0x6E, 2100, {P(7), P(33), P(44)}));
    const CModifierSpec movedLfo = {
        1, {P(1)}, {L(12, 1, P(0), P(127)), L(12, 0, P(1), P(2)), L(14, 0, P(3), P(4))}};
    EXPECT_TRUE(SameBytes(EncodePreset(Preset(0x57, expected, {movedLfo})),
                          ReadFileBytes(m_dir.Path("out.vxb"))));
    EXPECT_TRUE(SameBytes(EncodePreset(source), ReadFileBytes(m_dir.Path("out.vxc"))));
    EXPECT_FALSE(PathExists(m_dir.Path("out.vxa")));
    EXPECT_FALSE(PathExists(m_dir.Path("out.vxd")));
}
} // namespace
