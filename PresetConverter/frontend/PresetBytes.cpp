#include "PresetBytes.h"

#include "PresetExtent.h"
#include "PresetSizeException.h"
#include "WireMessages.h"

#include "ConvertedCopy.h"

void CPresetBytes::Read(const BYTE* pBytes, std::size_t nSize, const char* lpszName,
                        CPreset& preset, tagPLACE& place) {
    if (static_cast<std::uint64_t>(nSize) > CPresetExtent::kLargestPreset) {
        CPresetSizeException::Throw(); // told without a byte read
    }
    // Past the first byte that no preset holds there, the bytes fail as they fail without it.
    nSize = CPresetExtent::Of(pBytes, nSize);
    CPresetFileReader::tagPLACE reading;
    try {
        CPresetFileReader::ReadBytes(pBytes, nSize, lpszName, preset, reading);
    } catch (...) {
        place = Place(pBytes, nSize, reading);
        throw;
    }
}

CPresetBytes::tagPLACE CPresetBytes::Place(const BYTE* pBytes, std::size_t nSize,
                                           const CPresetFileReader::tagPLACE& reading) {
    tagPLACE place;
    place.reading = reading;
    if (!reading.bSplit || reading.nMessages == CPreset::kMessageCount) {
        // Splitting the bytes failed at the message after the last whole one; the preset's
        // content, at the message being read.
        const int nMessage = reading.bSplit ? reading.nCurrent : reading.nMessages;
        place.nMessage = nMessage + 1;
        place.nOffset = CWireMessages::StartOf(pBytes, nSize, nMessage);
    }
    return place;
}

std::vector<std::uint8_t> CPresetBytes::ConvertedFile(const CPreset& preset, int nProduct) {
    return CConvertedCopy(preset, nProduct).GetBytes();
}
