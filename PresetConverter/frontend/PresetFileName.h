#pragma once
#include "preset/Preset.h"

#include <string>

// The name a preset's file takes when the preset alone names it: the preset's name, made safe
// for a file name on any system, with its product's extension.
class CPresetFileName {
public:
    // "Stage Lead.vxb", in UTF-8; characters no file name may hold become '_', and a name that
    // is empty or only dots, or one Windows keeps for a device, is made one that is none.
    static std::string For(const CPreset& preset);
};
