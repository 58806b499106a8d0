#pragma once
// What the preset-level fuzz targets demand of the library beyond not crashing: a preset that
// reads writes back, and writes back stably; a converted copy is a valid preset of its product.
// A broken demand is reported and aborts the process, which libFuzzer records as a crash.

#include "preset/Preset.h"

#include <string>

[[noreturn]] void FuzzFailure(const std::string& strWhat);

// Reads the preset in the file at the path; FALSE when the library refuses it (with any of its
// own failures, which is released).
bool ReadPresetFile(const std::string& strPath, CPreset& preset);

// Writes the preset to the path with the library's writer; any failure is a broken demand.
void WritePresetFile(const CPreset& preset, const std::string& strPath);

// The file at the path must be nine messages, all of nProduct, that read as a preset of
// nProduct.
void CheckPresetOfProduct(const std::string& strPath, int nProduct);

// Whether converting the preset to nProduct follows a link that names no module of the preset.
// Such a link must fail the conversion: only a link to a module that the product pair's layout
// drops is cut without a look at its module, and every pair that drops a module needs the
// module there.
bool FollowsLinkToNoModule(const CPreset& preset, int nProduct);
