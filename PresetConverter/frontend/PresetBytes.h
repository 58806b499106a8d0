#pragma once
#include "PresetFileReader.h"

#include "preset/Preset.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Presets in memory, the layer's one way into the library's reading and writing of preset files:
// a preset read from the bytes of a whole preset file as the converter reads the file, and the
// bytes of the file that the converter's writer writes for a converted copy.
class CPresetBytes {
public:
    // Where reading stopped: the message (from 1) and the byte where it starts; message 0 when
    // the bytes hold another number of messages than a preset's. With how far reading came.
    struct tagPLACE {
        int nMessage = 0;
        std::size_t nOffset = 0;
        CPresetFileReader::tagPLACE reading;
    };

    // Raises what reading raises, with the place set first; lpszName stands for the file in the
    // failures' texts. Bytes larger than any preset raise CPresetSizeException unread; of the
    // others, no more is read than CPresetExtent takes.
    static void Read(const BYTE* pBytes, std::size_t nSize, const char* lpszName, CPreset& preset,
                     tagPLACE& place);
    // The file of the preset converted to nProduct, as the writer makes it (CConvertedCopy);
    // raises what converting a copy and building its messages raise.
    static std::vector<std::uint8_t> ConvertedFile(const CPreset& preset, int nProduct);

private:
    // Where reading the bytes of a preset file stopped, from how far it came.
    static tagPLACE Place(const BYTE* pBytes, std::size_t nSize,
                          const CPresetFileReader::tagPLACE& reading);
};
