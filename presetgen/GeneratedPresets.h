#pragma once
// The presets the performance figures are measured on, all grown from the example presets so
// that each converts as a real one does:
// - small: the 0x57 example cut down to the 13 modules its conversions need and one modifier;
// - typical: the 0x57 example with four more modules, 20 in all, and its three modifiers;
// - largest: what the format allows, 100 modules of 255 parameters (the amp model 254, so that
//   the move to 0x58 still fits) and 100 modifiers of 255 links. It converts to every product,
//   but its copy for 0x5A, which gains a modifier, is too large to be written.
// Besides: variants of the four examples for batches, and a preset padded to a size.

#include "preset/Preset.h"

#include <cstdint>
#include <string>
#include <vector>

class CGeneratedPresets {
public:
    enum Size { kSmall, kTypical, kLargest };

    // The example presets, in product order 0x56, 0x57, 0x58, 0x5A; the folder is the one given
    // to SetExamplesFolder, or the source tree's by default.
    static void SetExamplesFolder(const std::string& strFolder);
    static const std::vector<std::string>& ExampleFiles();

    static const char* SizeName(Size nSize);
    static void Build(Size nSize, CPreset& preset);
    // Example nExample (an index into ExampleFiles) with its name and some values made
    // different by nSeed; it still converts to every product.
    static void BuildVariant(int nExample, std::uint32_t nSeed, CPreset& preset);
    // The typical preset with its blocks grown so that its file holds about nFileBytes.
    static void BuildPadded(long long nFileBytes, CPreset& preset);
    // The 0x57 example with the flag of its first module that then refuses 0x56 set: a preset
    // that converts to 0x5A only, the older products refusing that module.
    static void BuildRefusing(CPreset& preset);

    // The products other than the preset's own that it can be converted to and written for.
    static std::vector<int> WritableTargets(const CPreset& preset);

    static void Load(const std::string& strPath, CPreset& preset);
    static void Save(const CPreset& preset, const std::string& strPath);
    // The file bytes of a preset, as the system writes them.
    static std::vector<BYTE> FileBytes(const CPreset& preset);
};
