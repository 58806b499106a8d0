// A soak: generated presets, every other one damaged in one of the ways the reader refuses, each
// converted to all four products in one call. Half of the intact ones come from the fixture
// builder's generator, whose presets mostly lack the modules a conversion needs; the other half
// are the examples with every value, name, header byte and block drawn anew, which convert. A
// damaged preset gives its result and writes nothing. An intact one writes exactly the copies its
// result names, and each copy carries what no conversion changes, compared with the source's own
// messages: the device, the header, stored and trailer payloads, the blocks but their byte 4, and
// the lists' leading bytes; it reads back as a preset of its product. Memory over such a run is a
// figure of the benchmarks' memory_figures.
//
// PRESETCONV_SOAK_PRESETS sets how many presets (default 2000).

#include "NativePresetConversionServer.h"
#include "preset/Preset.h"
#include "preset/Products.h"
#include "reliability/BadFiles.h"
#include "support/DriverFixture.h"
#include "support/RaisedFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>

namespace {
constexpr std::uint32_t kDefaultPresets = 2000;

struct tagTARGET {
    const char* lpszName;
    int nProduct;
    int nBit;
};
const tagTARGET kTargets[] = {
    {"copy.vxa", kProduct56, PRESETCONV_WROTE_0x56},
    {"copy.vxb", kProduct57, PRESETCONV_WROTE_0x57},
    {"copy.vxc", kProduct5A, PRESETCONV_WROTE_0x5A},
    {"copy.vxd", kProduct58, PRESETCONV_WROTE_0x58},
};

std::uint32_t SoakPresets() {
    const char* lpszCount = std::getenv("PRESETCONV_SOAK_PRESETS");
    return lpszCount != nullptr ? static_cast<std::uint32_t>(std::strtoul(lpszCount, nullptr, 10))
                                : kDefaultPresets;
}

constexpr std::size_t kListLeadingBytes = 3; // the list's lead and the two shared bytes

// Whether a copy for nProduct carries what no conversion changes of its source's messages.
::testing::AssertionResult CarriesTheSource(const std::vector<CMessageSpec>& source,
                                            const Bytes& copy, int nProduct) {
    const std::vector<CMessageSpec> actual = DecodeFile(copy);
    if (actual.size() != source.size()) {
        return ::testing::AssertionFailure() << actual.size() << " messages";
    }
    std::vector<CMessageSpec> expected = source;
    for (CMessageSpec& message : expected) {
        message.m_nProductId = static_cast<BYTE>(nProduct);
    }
    for (int k = 0; k < CPreset::kBlockCount; ++k) {
        Bytes& block = expected[kFirstBlockMsg + k].m_payload;
        if (block.size() <= kRewrittenBlockByte) {
            return ::testing::AssertionFailure() << "block " << k << " is too short to convert";
        }
        block[kRewrittenBlockByte] = ConvertedBlockByte(nProduct, k);
    }
    for (int i : {int(kModuleListMsg), int(kModifierListMsg)}) {
        // The records are the conversion's; the leading bytes stay.
        Bytes& payload = expected[i].m_payload;
        const Bytes& written = actual[i].m_payload;
        if (written.size() >= kListLeadingBytes) {
            payload.resize(kListLeadingBytes);
            payload.insert(payload.end(), written.begin() + kListLeadingBytes, written.end());
        }
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!(expected[i] == actual[i])) {
            return ::testing::AssertionFailure() << "message " << i + 1 << " expected\n"
                                                 << expected[i] << "\nwritten\n"
                                                 << actual[i];
        }
    }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(SoakTest, GeneratedPresetsConvertAndCarryWhatNoConversionChanges) {
    const std::uint32_t nPresets = SoakPresets();
    const std::vector<tagBAD_FILE>& badFiles = BadFiles();
    CTempDir dir;
    const std::string strSource = dir.Path("source.syx");
    std::vector<std::string> paths;
    std::vector<const char*> destinations;
    for (const tagTARGET& target : kTargets) {
        paths.push_back(dir.Path(target.lpszName));
    }
    for (const std::string& strPath : paths) {
        destinations.push_back(strPath.c_str());
    }

    std::map<int, int> results;
    int nCopiesRead = 0;
    for (std::uint32_t i = 0; i < nPresets; ++i) {
        const CPresetSpec spec = i % 4 < 2 ? RandomPreset(i + 1) : VariedExample(i + 1);
        const bool bDamaged = i % 2 == 1;
        const tagBAD_FILE& bad = badFiles[(i / 2) % badFiles.size()];
        const Bytes source = bDamaged ? bad.pfnMake(spec) : EncodePreset(spec);
        for (const std::string& strPath : paths) {
            std::filesystem::remove(strPath);
        }
        WriteFileBytes(strSource, source);
        const int nResult = ConvertPreset(strSource.c_str(), destinations.data(),
                                          static_cast<int32_t>(destinations.size()), 0);
        ++results[nResult];
        SCOPED_TRACE("preset " + std::to_string(i + 1) +
                     (bDamaged ? std::string(", damaged: ") + bad.lpszName : std::string()));
        if (bDamaged) {
            EXPECT_EQ(nResult, bad.nResult);
            for (const std::string& strPath : paths) {
                EXPECT_FALSE(std::filesystem::exists(strPath)) << strPath;
            }
            continue;
        }
        ASSERT_NE(nResult, PRESETCONV_FILE_ERROR);
        ASSERT_NE(nResult, PRESETCONV_PRESET_ERROR);
        const std::vector<CMessageSpec> sourceMessages = PresetMessages(spec);
        for (std::size_t t = 0; t < std::size(kTargets); ++t) {
            const tagTARGET& target = kTargets[t];
            const bool bThere = std::filesystem::exists(paths[t]);
            if (nResult != PRESETCONV_OTHER_ERROR) {
                // Without a failure the result names every copy written, and only those.
                EXPECT_EQ(bThere, (nResult & target.nBit) != 0) << target.lpszName;
            }
            if (!bThere) {
                continue;
            }
            const Bytes copy = ReadFileBytes(paths[t]);
            EXPECT_TRUE(CarriesTheSource(sourceMessages, copy, target.nProduct)) << target.lpszName;
            CPreset preset;
            EXPECT_EQ(Raised([&] { ReadWithSystem(copy, preset); }), kRaisedNothing)
                << target.lpszName;
            EXPECT_EQ(preset.m_nProductId, target.nProduct);
            ++nCopiesRead;
        }
    }
    std::cout << nPresets << " presets, " << nCopiesRead << " copies read back; results:";
    for (const auto& [nResult, nCount] : results) {
        std::cout << " " << nResult << " x" << nCount;
    }
    std::cout << "\n";
    EXPECT_GT(nCopiesRead, 0);
}
