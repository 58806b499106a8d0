#pragma once
#include "preset/Preset.h"

#include <nlohmann/json.hpp>

#include <string>

// info --json: a preset's description for programs, as docs/presetconv-info.schema.json gives
// it, from the same parts as the text form. The JSON keeps its keys in the order told here.
class CPresetJson {
public:
    static nlohmann::ordered_json Describe(const std::string& strPath, const CPreset& preset);
    // The entry for a file that cannot be read.
    static nlohmann::ordered_json DescribeFailure(const std::string& strPath,
                                                  const std::string& strError);
};
