#pragma once
#include "preset/Preset.h"

#include <string>
#include <vector>

// A preset read from the bytes of a dump, message after message, as the converter reads a preset
// file's: so that what arrives over MIDI is held to the same test as a file given to check.
class CReceivedPreset {
public:
    // Raises CToolError about strOrigin (where the bytes came from) when they hold no valid
    // preset, saying which message failed.
    CReceivedPreset(const std::vector<unsigned char>& bytes, const std::string& strOrigin);
    CReceivedPreset(const CReceivedPreset&) = delete;
    CReceivedPreset& operator=(const CReceivedPreset&) = delete;

    const CPreset& GetPreset() const { return m_preset; }

private:
    CPreset m_preset;
};
