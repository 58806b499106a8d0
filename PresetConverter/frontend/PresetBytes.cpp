#include "PresetBytes.h"

#include "ConvertedBytes.h"
#include "PresetExtent.h"
#include "PresetSizeException.h"

#include "sysex/SysExFile.h"

namespace {
using CPresetFile = CSysExFile<CQuarnSysExMsg>;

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
    CPresetFile file;
    bool bSplit = false;
    try {
        file.LoadBytes(pBytes, nSize, lpszName);
        bSplit = true;
        preset.ReadSysEx(file);
    } catch (...) {
        CPresetFileReader::tagPLACE reading;
        CPresetFileReader::NoteStop(file, bSplit, reading);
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
    CPreset copy(preset);
    copy.Convert(nProduct);
    // The file is never opened: its messages are the bytes a converted copy's file holds.
    CPresetFile file;
    CConvertedBytes::Build(copy, file);
    std::size_t nSize = 0;
    for (int i = 0; i < file.m_messages.GetSize(); ++i) {
        nSize += static_cast<std::size_t>(file.m_messages.GetAt(i)->m_pBytes->GetSize());
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(nSize);
    for (int i = 0; i < file.m_messages.GetSize(); ++i) {
        const CByteArray& message = *file.m_messages.GetAt(i)->m_pBytes;
        bytes.insert(bytes.end(), message.GetData(), message.GetData() + message.GetSize());
    }
    return bytes;
}
