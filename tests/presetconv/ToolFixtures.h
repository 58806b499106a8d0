#pragma once
// Presets for the tool's tests, each built for the conversions it is to show. Module i of a
// preset is of type 0x30 + i (no flag parameter, no rule of its own) with effect 1000 + i,
// except where a fixture says otherwise; module 0 is always the type-0x14 amp of the product.

#include "support/PresetBuilder.h"

#include <string>

// 0x56, 14 modules; modifier 0 links 7:0, 11:1, 0:4 and one unassigned link (param 3).
CPresetSpec Preset56();
// 0x58, 14 modules, the same modifier.
CPresetSpec Preset58();
// 0x57, 14 modules: module 5 'd' and module 12 'n' with their flags clear; modifier 0 links
// 5:0, 12:1, 6:2 and 13:0.
CPresetSpec Preset57();
// Preset57 with module 4 of type 'Q' (41 0 43, flag clear) and module 12's flag set
// (5 20 30): converting to 0x5A merges module 12 into module 4; 0x56 and 0x58 are refused by
// module 12. Modifier 0 links 12:2, 13:0 and 4:0.
CPresetSpec Preset57Merging();
// 0x5A, 14 modules; modifier 0 (kind 1) links 5:0, 6:1, 0:4 and 0:3; modifier 1 is a macro
// (kind 130) that no older product takes.
CPresetSpec Preset5A();
// Preset5A with module 4 of type 'S', effect 2101 (10 1 20 30, flag set): converting to 0x57
// splits module 4; 0x56 and 0x58 are refused by module 4. Modifier 0 links 4:2 and 12:0.
CPresetSpec Preset5ASplitting();
// Preset5A with module 4 of type 'S' (41 42 43) and modifier 0 (kind 2) linked to its flag
// parameter 4:1, which refuses every older product.
CPresetSpec Preset5ARefusing();

// Preset57 with 100 modifiers, as many as a preset holds: it converts to 0x5A, but the copy,
// which gains a modifier, cannot be written.
CPresetSpec Preset57Full();
// A preset of a product the family does not know (0x55), what a preset from elsewhere may be:
// Preset56's header and blocks without modules or modifiers, so that it converts to every
// product.
CPresetSpec PresetOfUnknownProduct();

// The fixture's bytes, by the test encoder, into a file.
void WritePreset(const std::string& strPath, const CPresetSpec& spec);
