/*
 * Backs the driver's tests with one way to call ConvertPreset, a record of the texts it reports,
 * and varied example presets. Reports pass through a plain function into one list shared by the
 * process, so captures must not overlap: a new one empties the list, and the end of one removes
 * the sink. Varied presets start from example files read once per process and depend only on the
 * seed.
 */
#include "support/DriverFixture.h"

#include "NativePresetConversionServer.h"
#include "platform/TestSeams.h"
#include "preset/Preset.h"

#include <algorithm>
#include <random>
#include <sys/stat.h>

namespace {
std::vector<std::string> g_reports;

void Collect(const char* lpszText) {
    g_reports.emplace_back(lpszText);
}

// Drops the file type and keeps set-ID and sticky bits: 0100644 gives 0644.
constexpr unsigned kPermissionMask = 07777;

const char* const kExamples[] = {"studio-hall.vxa", "stage-lead.vxb", "ambient-pad.vxc",
                                 "clean-chorus.vxd"};
} // namespace

CReportCapture::CReportCapture() {
    g_reports.clear();
    SetErrorReportSink(Collect);
}

CReportCapture::~CReportCapture() {
    SetErrorReportSink(nullptr);
}

const std::vector<std::string>& CReportCapture::Reports() const {
    return g_reports;
}

int Convert(const std::string& strSource, const std::vector<std::string>& destinations,
            int nReport) {
    // These pointers borrow the strings' own storage, so destinations must stay unchanged until
    // the call returns.
    std::vector<const char*> pointers;
    for (const std::string& strDestination : destinations) {
        pointers.push_back(strDestination.c_str());
    }
    return ConvertPreset(strSource.c_str(), pointers.data(), static_cast<int32_t>(pointers.size()),
                         nReport);
}

std::string ExamplesFolder() {
    return PRESETCONV_EXAMPLES;
}

std::string ExamplePath(const char* lpszName) {
    return ExamplesFolder() + "/" + lpszName;
}

unsigned PermissionBits(const std::string& strPath) {
    // Zeroed so that a failed stat, besides failing the test, yields 0.
    struct stat st {};
    EXPECT_EQ(::stat(strPath.c_str(), &st), 0) << strPath;
    return static_cast<unsigned>(st.st_mode) & kPermissionMask;
}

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
    // Keeps nSize, which must be 0 to 4 as it indexes the masks: a draw of 0x12345678 at nSize 1
    // becomes 0x78.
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
    // The product ID, effect IDs and list lengths stay the example's.
    spec.m_nDeviceId = generated.m_nDeviceId;
    spec.m_nHeaderLead = generated.m_nHeaderLead;
    spec.m_strName = generated.m_strName;
    spec.m_tail = generated.m_tail;
    spec.m_nTrailerByte = generated.m_nTrailerByte;
    for (std::size_t k = 0; k < spec.m_blocks.size(); ++k) {
        // Conversion rewrites byte 4 of each block.
        if (generated.m_blocks[k].size() > kRewrittenBlockByte) {
            // A generated block of four bytes or fewer leaves the example's block in place.
            spec.m_blocks[k] = generated.m_blocks[k];
        }
    }
    spec.m_stored = generated.m_stored;
    return spec;
}
