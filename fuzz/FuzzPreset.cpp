// A preset file, its checksums mended, loaded into messages and read as a preset. A preset that
// reads must write back, and what it writes must read and write back to the same bytes.

#include "PresetCheck.h"
#include "ScratchFolder.h"
#include "WireRepair.h"

#include <cstddef>
#include <cstdint>

namespace {
constexpr std::size_t kLongestInput = 64 * 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    if (nSize > kLongestInput) {
        return -1;
    }
    static const CScratchFolder folder;
    folder.WriteFile("source", RepairChecksums(pData, nSize));
    CPreset preset;
    if (!ReadPresetFile(folder.Path("source"), preset)) {
        return 0;
    }
    WritePresetFile(preset, folder.Path("written"));
    CPreset again;
    if (!ReadPresetFile(folder.Path("written"), again)) {
        FuzzFailure("a preset that was read does not read back once written");
    }
    WritePresetFile(again, folder.Path("rewritten"));
    if (folder.ReadFile("written") != folder.ReadFile("rewritten")) {
        FuzzFailure("a preset written twice gives different bytes");
    }
    return 0;
}
