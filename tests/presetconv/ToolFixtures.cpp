/*
 * Builds the preset specifications in layers. Base lays out the modules, blocks and stored bytes
 * for a product; OldProduct, Preset57 and Preset5A add modifiers to it; the remaining fixtures
 * start from one of these and overwrite modules or links by index. A change to a lower layer
 * therefore reaches the fixtures above it, and an index they overwrite must already exist there.
 * Each call returns a specification of its own, which WritePreset encodes into a file.
 */
#include "ToolFixtures.h"

#include "preset/Products.h"

namespace {
constexpr int kModuleCount = 14;
constexpr BYTE kPlainTypeBase = 0x30;
constexpr WORD kPlainEffectBase = 1000;
constexpr BYTE kType14 = 0x14;
constexpr BYTE kTypeQ = 0x51;
constexpr BYTE kTypeS = 0x53;
constexpr BYTE kTypeD = 0x64;
constexpr BYTE kTypeN = 0x6E;
constexpr BYTE kUnassigned = 255;

CModuleSpec PlainModule(int i) {
    // Steps of four keep the parameter values of different modules apart, so a value found in a
    // copy tells where it came from: module 5 holds 21, 22 and 23, module 6 holds 25, 26 and 27.
    const int nBase = i * 4;
    return {static_cast<BYTE>(kPlainTypeBase + i),
            static_cast<BYTE>(i),
            static_cast<WORD>(kPlainEffectBase + i),
            {{nBase + 1, 0}, {nBase + 2, 0}, {nBase + 3, 0}}};
}

// A preset of the product with plain modules, the product's amp as module 0 and one of every
// parameter width in module 1.
CPresetSpec Base(BYTE nProduct) {
    CPresetSpec spec;
    spec.m_nProductId = nProduct;
    spec.m_nDeviceId = 0x10;
    spec.m_strName = "Fixture";
    for (int i = 0; i < kModuleCount; ++i) {
        spec.AddModule(PlainModule(i));
    }
    CModuleSpec& amp = spec.m_modules[0];
    amp.m_nType = kType14;
    switch (nProduct) {
    case kProduct56:
        amp.m_nEffectId = 100;
        amp.m_params = {{11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}};
        break;
    case kProduct58:
        amp.m_nEffectId = 101;
        amp.m_params = {{11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}};
        break;
    // 0x57 and 0x5A share this amp of six parameters, between the five of 0x56 and the seven of
    // 0x58.
    default:
        amp.m_nEffectId = 102;
        amp.m_params = {{11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}};
        break;
    }
    // Replaces the plain 5, 6 and 7 of module 1; the second number of each pair selects the width,
    // 0 to 4.
    spec.m_modules[1].m_params = {{9, 0}, {200, 1}, {300, 2}, {70000, 3}, {-5, 4}};
    // Byte 4 of each block as the source product writes it.
    for (int k = 0; k < 4; ++k) {
        // The last byte differs from block to block, 0x20 to 0x23, so that swapped blocks would
        // show.
        spec.m_blocks[static_cast<std::size_t>(k)] = {
            1, 2, 3, 4, ConvertedBlockByte(nProduct, k), static_cast<BYTE>(0x20 + k)};
    }
    spec.m_stored = {0x10, 0x20};
    return spec;
}

CPresetSpec OldProduct(BYTE nProduct) {
    CPresetSpec spec = Base(nProduct);
    // The link to 0:4 reaches the last of the five amp parameters of 0x56, so it names an existing
    // parameter in both products built here. The second link has ends of different widths.
    spec.AddModifier({1,
                      {{1, 0}},
                      {{7, 0, {0, 0}, {127, 0}},
                       {11, 1, {5, 0}, {300, 2}},
                       {0, 4, {1, 0}, {2, 0}},
                       {kUnassigned, 3, {0, 0}, {0, 0}}}});
    return spec;
}
} // namespace

CPresetSpec Preset56() {
    return OldProduct(kProduct56);
}

CPresetSpec Preset58() {
    return OldProduct(kProduct58);
}

CPresetSpec Preset57() {
    CPresetSpec spec = Base(kProduct57);
    // The whole module is replaced, not only its parameters. The flag is the zero in second place
    // here, but the one in first place in module 12 below.
    spec.m_modules[5] = {kTypeD, 5, 2000, {{21, 0}, {0, 0}, {23, 0}, {24, 0}, {25, 0}}};
    spec.m_modules[12] = {kTypeN, 12, 2100, {{0, 0}, {51, 0}}};
    spec.AddModifier({1,
                      {{1, 0}},
                      {{5, 0, {0, 0}, {1, 0}},
                       {12, 1, {0, 0}, {2, 0}},
                       {6, 2, {0, 0}, {3, 0}},
                       {13, 0, {0, 0}, {4, 0}}}});
    return spec;
}

CPresetSpec Preset57Merging() {
    CPresetSpec spec = Preset57();
    spec.m_modules[4] = {kTypeQ, 4, 1004, {{41, 0}, {0, 0}, {43, 0}}};
    spec.m_modules[12].m_params = {{5, 0}, {20, 0}, {30, 0}};
    // Replaces the links of the modifier that Preset57 added; its kind and the rest of it stay.
    spec.m_modifiers[0].m_links = {
        {12, 2, {0, 0}, {1, 0}}, {13, 0, {0, 0}, {2, 0}}, {4, 0, {0, 0}, {3, 0}}};
    return spec;
}

CPresetSpec Preset5A() {
    CPresetSpec spec = Base(kProduct5A);
    spec.AddModifier({1,
                      {{1, 0}},
                      {{5, 0, {0, 0}, {1, 0}},
                       {6, 1, {0, 0}, {2, 0}},
                       {0, 4, {0, 0}, {3, 0}},
                       {0, 3, {0, 0}, {4, 0}}}});
    spec.AddModifier(
        {130, {{0, 0}}, {{kUnassigned, 0, {0, 0}, {0, 0}}, {kUnassigned, 0, {0, 0}, {0, 0}}}});
    return spec;
}

CPresetSpec Preset5ASplitting() {
    CPresetSpec spec = Preset5A();
    spec.m_modules[4] = {kTypeS, 4, 2101, {{10, 0}, {1, 0}, {20, 0}, {30, 0}}};
    spec.m_modifiers[0].m_links = {{4, 2, {0, 0}, {1, 0}}, {12, 0, {0, 0}, {2, 0}}};
    return spec;
}

CPresetSpec Preset5ARefusing() {
    CPresetSpec spec = Preset5A();
    spec.m_modules[4] = {kTypeS, 4, 1004, {{41, 0}, {42, 0}, {43, 0}}};
    spec.m_modifiers[0].m_nType = 2;
    spec.m_modifiers[0].m_links = {{4, 1, {0, 0}, {1, 0}}};
    return spec;
}

CPresetSpec Preset57Full() {
    constexpr std::size_t kMostModifiers = 100;
    CPresetSpec spec = Preset57();
    // The modifier already there counts towards the 100, so this appends 99 copies of it.
    spec.m_modifiers.resize(kMostModifiers, spec.m_modifiers[0]);
    return spec;
}

CPresetSpec PresetOfUnknownProduct() {
    constexpr BYTE kUnknownProduct = 0x55;
    CPresetSpec spec = Preset56();
    spec.m_nProductId = kUnknownProduct;
    // A module or modifier of a product the family does not know converts to none.
    spec.m_modules.clear();
    spec.m_modifiers.clear();
    return spec;
}

void WritePreset(const std::string& strPath, const CPresetSpec& spec) {
    WriteFileBytes(strPath, EncodePreset(spec));
}
