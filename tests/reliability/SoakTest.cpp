// A soak: generated presets, every other one damaged in one of the ways the reader refuses, each
// converted to all four products in one call. Half of the intact ones come from the fixture
// builder's generator, whose presets mostly lack the modules a conversion needs; the other half
// are the examples with every value, name, header byte and block drawn anew, which convert. A
// damaged preset gives its result and writes nothing; every copy an intact one writes reads back as
// the same conversion done in memory. Over the whole run nothing leaks and the memory in use stays
// flat.
//
// PRESETCONV_SOAK_PRESETS sets how many presets (default 2000).

#include "NativePresetConversionServer.h"
#include "preset/Preset.h"
#include "preset/Products.h"
#include "reliability/BadFiles.h"
#include "support/DriverFixture.h"
#include "support/RaisedFailure.h"
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <malloc.h>
#include <map>
#include <random>
#include <sys/resource.h>

namespace {
constexpr std::uint32_t kDefaultPresets = 2000;
// What the C library's allocator keeps cached for reuse blurs its count of bytes in use by about
// this much; a leak of a few bytes a preset over the run shows above it.
constexpr std::size_t kCachedBytes = 256 * 1024;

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

const char* const kExamples[] = {"studio-hall.vxa", "stage-lead.vxb", "ambient-pad.vxc",
                                 "clean-chorus.vxd"};

// An example with every parameter value drawn anew in its width, and the generated preset's
// name, header bytes, blocks and stored payload.
CPresetSpec VariedExample(std::uint32_t nSeed) {
    static const std::vector<CPresetSpec> examples = [] {
        std::vector<CPresetSpec> specs;
        for (const char* lpszName : kExamples) {
            CPreset preset;
            ReadWithSystem(ReadFileBytes(ExamplePath(lpszName)), preset);
            specs.push_back(DescribePreset(preset));
        }
        return specs;
    }();
    std::mt19937 rng(nSeed);
    const CPresetSpec generated = RandomPreset(nSeed);
    CPresetSpec spec = examples[rng() % examples.size()];
    const auto redraw = [&](tagPARAM& param) {
        static const std::uint32_t kWidthMask[] = {0x7F, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF};
        param.nValue = static_cast<int>(rng() & kWidthMask[param.nSize]);
    };
    for (CModuleSpec& module : spec.m_modules) {
        std::for_each(module.m_params.begin(), module.m_params.end(), redraw);
    }
    for (CModifierSpec& modifier : spec.m_modifiers) {
        std::for_each(modifier.m_params.begin(), modifier.m_params.end(), redraw);
        for (tagPARAM_LINK& link : modifier.m_links) {
            redraw(link.value1);
            redraw(link.value2);
        }
    }
    spec.m_nDeviceId = generated.m_nDeviceId;
    spec.m_nHeaderLead = generated.m_nHeaderLead;
    spec.m_strName = generated.m_strName;
    spec.m_tail = generated.m_tail;
    spec.m_nTrailerByte = generated.m_nTrailerByte;
    for (std::size_t k = 0; k < spec.m_blocks.size(); ++k) {
        // Conversion rewrites byte 4 of each block.
        if (generated.m_blocks[k].size() > 4) {
            spec.m_blocks[k] = generated.m_blocks[k];
        }
    }
    spec.m_stored = generated.m_stored;
    return spec;
}

std::size_t BytesInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

long PeakKilobytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The preset converted in memory, as the destination of that product must read back; false when
// the conversion or the writing of its messages raises, which the driver gives as 64.
bool ConvertInMemory(const CPreset& preset, int nProduct, const std::string& strScratch,
                     CPresetSpec& converted) {
    CPreset copy(preset);
    const tagRAISED raised = Raised([&] {
        copy.Convert(nProduct);
        CSysExFile<CQuarnSysExMsg> file;
        file.Open(strScratch.c_str(), CFile::modeCreate | CFile::modeWrite);
        copy.WriteSysEx(file); // refuses lists too long for their counts
        file.Abort();
    });
    converted = DescribePreset(copy);
    return raised == kRaisedNothing;
}
} // namespace

TEST(SoakTest, GeneratedPresetsConvertAndReadBackWithMemoryFlat) {
    const std::uint32_t nPresets = SoakPresets();
    const std::vector<tagBAD_FILE>& badFiles = BadFiles();
    CTempDir dir;
    const std::string strSource = dir.Path("source.syx");
    CTempDir scratchDir;
    const std::string strScratch = scratchDir.Path("scratch.syx");
    std::vector<std::string> paths;
    std::vector<const char*> destinations;
    for (const tagTARGET& target : kTargets) {
        paths.push_back(dir.Path(target.lpszName));
    }
    for (const std::string& strPath : paths) {
        destinations.push_back(strPath.c_str());
    }

    std::size_t nBytesAtStart = 0;
    long nPeakAtStart = 0;
    std::map<int, int> results;
    int nCopiesRead = 0;
    for (std::uint32_t i = 0; i < nPresets; ++i) {
        if (i == std::min<std::uint32_t>(nPresets / 4, 100)) {
            nBytesAtStart = BytesInUse(); // once the allocator has settled
            nPeakAtStart = PeakKilobytes();
        }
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
        CPreset preset;
        ReadWithSystem(source, preset);
        // Destinations are written in order until one fails.
        bool bFailed = false;
        for (std::size_t t = 0; t < std::size(kTargets); ++t) {
            const tagTARGET& target = kTargets[t];
            const bool bThere = std::filesystem::exists(paths[t]);
            bool bCanConvert = false;
            const bool bAnswers =
                Raised([&] { bCanConvert = preset.CanConvert(target.nProduct); }) == kRaisedNothing;
            if (bAnswers && !bCanConvert) {
                EXPECT_FALSE(bThere) << target.lpszName << " written, though it cannot convert";
                continue;
            }
            CPresetSpec expected;
            const bool bConverts =
                bAnswers && ConvertInMemory(preset, target.nProduct, strScratch, expected);
            if (bFailed || !bConverts) {
                EXPECT_FALSE(bThere) << target.lpszName << " written after a failure";
                bFailed = true;
                continue;
            }
            ASSERT_TRUE(bThere) << target.lpszName;
            EXPECT_TRUE(nResult == PRESETCONV_OTHER_ERROR || (nResult & target.nBit) != 0);
            CPreset copy;
            ReadWithSystem(ReadFileBytes(paths[t]), copy);
            EXPECT_EQ(copy.m_nProductId, target.nProduct);
            EXPECT_EQ(DescribePreset(copy), expected) << target.lpszName;
            ++nCopiesRead;
        }
        EXPECT_EQ(nResult == PRESETCONV_OTHER_ERROR, bFailed);
    }
    const std::size_t nBytesAtEnd = BytesInUse();
    const long nPeakAtEnd = PeakKilobytes();
    std::cout << nPresets << " presets, " << nCopiesRead << " copies read back; results:";
    for (const auto& [nResult, nCount] : results) {
        std::cout << " " << nResult << " x" << nCount;
    }
    std::cout << "; bytes in use " << nBytesAtStart << " -> " << nBytesAtEnd << ", peak "
              << nPeakAtStart << " KB -> " << nPeakAtEnd << " KB\n";
    EXPECT_LT(nBytesAtEnd, nBytesAtStart + kCachedBytes);
}
