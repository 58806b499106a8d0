// A whole conversion: a preset file, its checksums mended, converted by ConvertPreset to one
// destination of each product in a folder of its own, with the report of a failure asked for.
// Every copy the result names must be a valid preset of its product, and no copy may be written
// whose conversion followed a link to a module that is not there; no other file may appear, a
// temporary one included, and the source must stay as it was.

#include "NativePresetConversionServer.h"
#include "PresetCheck.h"
#include "ScratchFolder.h"
#include "WireRepair.h"
#include "platform/TestSeams.h"
#include "preset/Products.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <string>

namespace {
constexpr std::size_t kLongestInput = 64 * 1024;
const char kSource[] = "source.syx";

struct Destination {
    const char* lpszName;
    int nProduct;
    int nBit;
};
const Destination kDestinations[] = {
    {"copy.vxa", kProduct56, PRESETCONV_WROTE_0x56},
    {"copy.vxb", kProduct57, PRESETCONV_WROTE_0x57},
    {"copy.vxc", kProduct5A, PRESETCONV_WROTE_0x5A},
    {"copy.vxd", kProduct58, PRESETCONV_WROTE_0x58},
};
constexpr int kAllBits =
    PRESETCONV_WROTE_0x56 | PRESETCONV_WROTE_0x57 | PRESETCONV_WROTE_0x5A | PRESETCONV_WROTE_0x58;

// A failure's report must say something.
void CheckReport(const char* lpszText) {
    if (std::strlen(lpszText) == 0) {
        FuzzFailure("a failure was reported without a text");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetErrorReportSink(CheckReport);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    if (nSize > kLongestInput) {
        return -1;
    }
    static const CScratchFolder folder;
    folder.Clear();
    const WireBytes source = RepairChecksums(pData, nSize);
    folder.WriteFile(kSource, source);

    const std::string strSource = folder.Path(kSource);
    std::string paths[std::size(kDestinations)];
    const char* destinations[std::size(kDestinations)];
    for (std::size_t i = 0; i < std::size(kDestinations); ++i) {
        paths[i] = folder.Path(kDestinations[i].lpszName);
        destinations[i] = paths[i].c_str();
    }
    const int nResult = ConvertPreset(strSource.c_str(), destinations,
                                      static_cast<int32_t>(std::size(kDestinations)), 1);

    if (!folder.IsThere()) {
        return 0; // removed from outside during the conversion: nothing left to check
    }
    if (folder.ReadFile(kSource) != source) {
        FuzzFailure("the source changed");
    }
    std::set<std::string> expected{kSource};
    switch (nResult) {
    case PRESETCONV_FILE_ERROR:
    case PRESETCONV_PRESET_ERROR:
        break; // the source was refused before any destination was touched
    case PRESETCONV_OTHER_ERROR:
        // A failure at one destination: those before it stay written.
        for (const Destination& d : kDestinations) {
            if (folder.Entries().count(d.lpszName) != 0) {
                CheckPresetOfProduct(folder.Path(d.lpszName), d.nProduct);
                expected.insert(d.lpszName);
            }
        }
        break;
    default:
        if (nResult < 0 || (nResult & ~kAllBits) != 0) {
            FuzzFailure("unknown result " + std::to_string(nResult));
        }
        for (const Destination& d : kDestinations) {
            if (nResult & d.nBit) {
                CheckPresetOfProduct(folder.Path(d.lpszName), d.nProduct);
                expected.insert(d.lpszName);
            }
        }
        break;
    }
    if (expected.size() > 1) {
        CPreset preset;
        if (!ReadPresetFile(strSource, preset)) {
            FuzzFailure("a source that was converted does not read");
        }
        for (const Destination& d : kDestinations) {
            if (expected.count(d.lpszName) != 0 && FollowsLinkToNoModule(preset, d.nProduct)) {
                FuzzFailure(std::string("a link to a missing module was followed into ") +
                            d.lpszName);
            }
        }
    }
    if (folder.Entries() != expected) {
        FuzzFailure("the folder holds other files than the source and the copies written");
    }
    return 0;
}
