#pragma once
#include "preset/Preset.h"

#include <nlohmann/json.hpp>

#include <string>

// What a preset holds, for people and for programs: the header fields, every module and
// modifier with its parameters and links, the blocks' sizes, and for each product whether the
// preset converts to it. The text form is made from the same description as the JSON form;
// the JSON keeps its keys in the order they are told here.
class CPresetDescription {
public:
    static nlohmann::ordered_json Describe(const std::string& strPath, const CPreset& preset);
    // The entry for a file that cannot be read.
    static nlohmann::ordered_json DescribeFailure(const std::string& strPath,
                                                  const std::string& strError);
    static std::string ToText(const nlohmann::ordered_json& description);
    // A preset's bytes taken as Latin-1 and written as UTF-8, so that any name can be shown.
    static std::string ToUtf8(const std::string& strBytes);
};
