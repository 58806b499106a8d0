#include "PresetBytes.h"

#include "PresetExtent.h"
#include "PresetSizeException.h"

#include "ConvertedCopy.h"
#include "sysex/SysExMsg.h"

namespace {
// Where message nIndex (from 0) starts in the bytes: after the end byte of each before it.
std::size_t MessageStart(const BYTE* pBytes, std::size_t nSize, int nIndex) {
    std::size_t nOffset = 0;
    for (int nEnds = 0; nEnds < nIndex && nOffset < nSize; ++nOffset) {
        nEnds += pBytes[nOffset] == CSysExMsg::kEnd ? 1 : 0;
    }
    return nOffset;
}
} // namespace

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
        place.nOffset = MessageStart(pBytes, nSize, nMessage);
    }
    return place;
}

std::vector<std::uint8_t> CPresetBytes::ConvertedFile(const CPreset& preset, int nProduct) {
    return CConvertedCopy(preset, nProduct).GetBytes();
}
