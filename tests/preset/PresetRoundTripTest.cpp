#include "preset/Preset.h"
#include "support/ExpectThrow.h"
#include "support/PresetBuilder.h"

#include <gtest/gtest.h>

namespace {
constexpr std::uint32_t kGeneratedPresets = 200;

// The system's writer gives the wire form the hand-written encoder gives.
TEST(PresetRoundTripTest, SystemWriterAgreesWithIndependentEncoder) {
    for (std::uint32_t nSeed = 1; nSeed <= kGeneratedPresets; ++nSeed) {
        const CPresetSpec spec = RandomPreset(nSeed);
        ASSERT_TRUE(SameMessages(EncodePreset(spec), WriteWithSystem(spec))) << "seed " << nSeed;
    }
}

// Reading a generated file gives the described preset; writing it back gives the nine payloads.
TEST(PresetRoundTripTest, ReadWriteKeepsEveryPayload) {
    for (std::uint32_t nSeed = 1; nSeed <= kGeneratedPresets; ++nSeed) {
        const CPresetSpec spec = RandomPreset(nSeed);
        const Bytes file = EncodePreset(spec);
        CPreset preset;
        ReadWithSystem(file, preset);
        ASSERT_EQ(DescribePreset(preset), spec) << "seed " << nSeed;
        ASSERT_TRUE(SameMessages(file, WriteWithSystem(preset))) << "seed " << nSeed;
    }
}
} // namespace
