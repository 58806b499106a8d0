/*
 * Builds the named byte strings the C API is tried on, from examples on disk, generators run on
 * fixed seeds and damage done to generated presets, in the same order on each call.
 */
#include "ApiSources.h"

#include "reliability/BadFiles.h"
#include "support/DriverFixture.h"

#include <cstdint>

namespace {
constexpr std::uint32_t kGenerated = 100;
} // namespace

std::vector<tagAPI_SOURCE> ApiSources() {
    std::vector<tagAPI_SOURCE> sources;
    for (const char* lpszName :
         {"studio-hall.vxa", "stage-lead.vxb", "ambient-pad.vxc", "clean-chorus.vxd"}) {
        sources.push_back({lpszName, ReadFileBytes(ExamplePath(lpszName))});
    }
    // Seeds 1 to 100 give 200 sources, varied1, random1, varied2 and so on, so a name tells which
    // seed to rebuild.
    for (std::uint32_t nSeed = 1; nSeed <= kGenerated; ++nSeed) {
        sources.push_back({"varied" + std::to_string(nSeed), EncodePreset(VariedExample(nSeed))});
        sources.push_back({"random" + std::to_string(nSeed), EncodePreset(RandomPreset(nSeed))});
    }
    // Raised before use, so the first kind of damage gets seed 1, shared by its varied and random
    // source.
    std::uint32_t nSeed = 0;
    for (const tagBAD_FILE& bad : BadFiles()) {
        ++nSeed;
        sources.push_back(
            {std::string("varied-") + bad.lpszName, bad.pfnMake(VariedExample(nSeed))});
        sources.push_back(
            {std::string("random-") + bad.lpszName, bad.pfnMake(RandomPreset(nSeed))});
    }
    return sources;
}
