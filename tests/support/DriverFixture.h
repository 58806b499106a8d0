#pragma once
// What the driver's tests share: calls of ConvertPreset with string lists, the reports it
// shows, the example presets and a few looks at the file system.

#include "support/PresetBuilder.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Reports shown while the object lives, instead of on standard error.
class CReportCapture {
public:
    CReportCapture();
    ~CReportCapture();
    CReportCapture(const CReportCapture&) = delete;
    CReportCapture& operator=(const CReportCapture&) = delete;

    const std::vector<std::string>& Reports() const;
};

// ConvertPreset on the strings; every destination is passed, none NULL.
int Convert(const std::string& strSource, const std::vector<std::string>& destinations,
            int nReport = 0);

// The committed example presets: their folder, and the path of one of them.
std::string ExamplesFolder();
std::string ExamplePath(const char* lpszName);

// An example with every parameter value drawn anew in its width, and the name, header bytes,
// blocks and stored payload of RandomPreset(nSeed): it converts as the example does.
CPresetSpec VariedExample(std::uint32_t nSeed);

// The permission bits of the file a path names. The names in a folder and whether a path exists:
// support/TestFiles.h.
unsigned PermissionBits(const std::string& strPath);

// Short forms for describing presets in tables: a value, a link and a module at position 0.
inline tagPARAM P(int nValue, int nSize = 0) {
    return tagPARAM{nValue, nSize};
}
inline tagPARAM_LINK L(BYTE nModule, BYTE nParam, tagPARAM value1, tagPARAM value2) {
    return tagPARAM_LINK{nModule, nParam, value1, value2};
}
inline CModuleSpec M(BYTE nType, WORD nEffectId, std::vector<tagPARAM> params) {
    return CModuleSpec{nType, 0, nEffectId, std::move(params)};
}
