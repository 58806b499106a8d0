#pragma once
#include "preset/Preset.h"

#include <cstddef>
#include <string>

// The name a preset's file takes when the preset alone names it: the preset's name, made safe
// for a file name on any system, with its product's extension.
class CPresetFileName {
public:
    // The longest name every usual file system takes, in bytes of UTF-8 (255 characters of
    // UTF-16 on Windows and macOS take at least as many).
    static constexpr std::size_t kLongestName = 255;

    // "Stage Lead.vxb", in UTF-8; characters no file name may hold become '_', and a name that
    // is empty or only dots, or one Windows keeps for a device, is made one that is none. A name
    // longer than kLongestName is cut short at a character, its ending kept. Copy 2 and on of a
    // name: "Stage Lead (2).vxb", cut to make room for the number.
    static std::string For(const CPreset& preset, unsigned nCopy = 1);
};
