#pragma once
#include "conversion/ConversionRecord.h"
#include "platform/Types.h"
#include "preset/Preset.h"

#include <vector>

// A converted copy of a preset, made the one way the writer makes it: the preset copied deeply
// and the copy converted to the product. Its nine messages are built into the destination the
// writer opens, or in memory, for the bytes of the file the writer would write; either way, what
// the writer refuses before the disk is touched is refused.
class CConvertedCopy {
public:
    // Raises what converting raises. The conversion's edits write where each module and modifier
    // comes from into pRecord, when given.
    CConvertedCopy(const CPreset& preset, int nProduct, CConversionRecord* pRecord = nullptr);

    const CPreset& GetPreset() const { return m_copy; }
    // Builds the copy's messages into file, as the writer builds them before it closes the file.
    void Build(CSysExFile<CQuarnSysExMsg>& file) const;
    // The bytes of the copy's file, as the writer writes them: the messages built and packed in
    // a file that is never opened. Raises what building them raises.
    std::vector<BYTE> GetBytes() const;

private:
    CPreset m_copy;
};
