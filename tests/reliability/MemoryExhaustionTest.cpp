// Exhausted memory loses nothing. A conversion is run again and again with allocation 1, 2, 3
// and so on failing, until it no longer reaches the failing allocation and ends as it does with
// memory to spare. Every run before that gives 64 with the memory error's report, leaves the
// source unchanged, the destinations before the failing one written whole and the rest as they
// were, no temporary file and no descriptor open. The conversions: an example to all four
// products, one destination replacing an existing file; and two that fail by themselves, whose
// failure and its report need memory too. That nothing leaks, the leak checkers of the sanitizer
// and valgrind runs show; the bytes in use before and after such a walk are a figure of the
// benchmarks' memory_figures.

#include "NativePresetConversionServer.h"
#include "preset/Preset.h"
#include "reliability/BadFiles.h"
#include "reliability/ConversionScene.h"
#include "support/AllocationHook.h"
#include "support/DriverFixture.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {
struct tagMEMORY_CASE {
    const char* lpszName;
    Bytes (*pfnSource)();
    std::vector<CConversionScene::tagDESTINATION> destinations;
    // How the conversion ends with memory to spare, and its report ("%s": the source path).
    int nResult;
    const char* lpszReport;
};

void PrintTo(const tagMEMORY_CASE& c, std::ostream* os) {
    *os << c.lpszName;
}

Bytes Example() {
    return ReadFileBytes(ExamplePath("ambient-pad.vxc"));
}

// The example with a module list too short for its count: the read seeks past its end.
Bytes BadSeekSource() {
    CPreset preset;
    ReadWithSystem(Example(), preset);
    for (const tagBAD_FILE& bad : BadFiles()) {
        if (std::string(bad.lpszName) == "ModuleListOf1Byte") {
            return bad.pfnMake(DescribePreset(preset));
        }
    }
    ADD_FAILURE() << "no such bad file";
    return {};
}

const tagMEMORY_CASE kCases[] = {
    {"AllFourProducts",
     Example,
     {{"copy.vxa", false}, {"copy.vxb", true}, {"copy.vxc", false}, {"copy.vxd", false}},
     PRESETCONV_WROTE_0x56 | PRESETCONV_WROTE_0x57 | PRESETCONV_WROTE_0x5A | PRESETCONV_WROTE_0x58,
     nullptr},
    {"SecondDestinationInAMissingFolder",
     Example,
     {{"copy.vxb", false}, {"missing/copy.vxd", false}},
     PRESETCONV_OTHER_ERROR,
     nullptr},
    {"SourceReadSeeksPastAPayload",
     BadSeekSource,
     {{"copy.vxb", false}},
     PRESETCONV_FILE_ERROR,
     "A seek went outside the data of \"%s\""},
};

class MemoryExhaustionTest : public ::testing::TestWithParam<tagMEMORY_CASE> {};
} // namespace

TEST_P(MemoryExhaustionTest, EveryFailingAllocationGives64AndLosesNothing) {
    const tagMEMORY_CASE& c = GetParam();
    const Bytes source = c.pfnSource();
    const CConversionScene::Outputs clean =
        CConversionScene::CleanOutputs(source, c.destinations, c.nResult);
    ULONGLONG nFailAt = 1;
    for (;; ++nFailAt) {
        SCOPED_TRACE("allocation " + std::to_string(nFailAt) + " fails");
        const CConversionScene scene(source, c.destinations);
        const std::size_t nDescriptors = OpenDescriptorCount();
        CReportCapture capture;
        int nResult = 0;
        ULONGLONG nAllocations = 0;
        {
            const CAllocationHookScope hook(nFailAt);
            nResult = scene.Run(1);
            nAllocations = hook.GetCount();
        }
        std::size_t nWritten = 0;
        EXPECT_TRUE(scene.LeftIntact(clean, nWritten));
        EXPECT_EQ(OpenDescriptorCount(), nDescriptors);
        if (nAllocations < nFailAt) {
            // It did not reach the failing allocation: it ends as with memory to spare.
            EXPECT_EQ(nResult, c.nResult);
            EXPECT_EQ(nWritten, clean.size());
            if (c.lpszReport != nullptr) {
                EXPECT_EQ(capture.Reports(), std::vector<std::string>{
                                                 ExpectedReport(c.lpszReport, scene.SourcePath())});
            }
            break;
        }
        EXPECT_EQ(nResult, PRESETCONV_OTHER_ERROR);
        EXPECT_EQ(capture.Reports(), std::vector<std::string>{kOutOfMemoryText});
        if (::testing::Test::HasFailure()) {
            break; // one failing allocation shown is enough
        }
    }
    std::cout << c.lpszName << ": allocations walked: " << nFailAt - 1 << "\n";
    EXPECT_GT(nFailAt, 1u);
}

INSTANTIATE_TEST_SUITE_P(Conversions, MemoryExhaustionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.lpszName); });
