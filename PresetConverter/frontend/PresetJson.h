#pragma once
#include "JsonValue.h"

#include "preset/Preset.h"

#include <string>

// A preset's description for programs, as `presetconv info --json` gives it and
// docs/presetconv-info.schema.json tells it, from the same parts as the text form. Its members
// keep the order told here.
class CPresetJson {
public:
    // A preset that is the tool's own copy of strMadeFrom, when that is not empty, is asked no
    // conversion, and names its original.
    static CJsonValue Describe(const std::string& strPath, const CPreset& preset,
                               const std::string& strMadeFrom = std::string());
    // The entry for a file that cannot be read.
    static CJsonValue DescribeFailure(const std::string& strPath, const std::string& strError);

    // The parts, as the description gives them and the explanation's document takes them.
    static CJsonValue Product(int nProduct);
    static CJsonValue Params(const CArray<tagPARAM, tagPARAM>& params);
    static CJsonValue Module(int nIndex, const CFxModule& module);
    static CJsonValue Modifier(int nIndex, const CModifier& modifier);
    // What refuses a conversion, with the verdict's text.
    static CJsonValue Refusal(const CPreset::tagREFUSAL& refusal, const std::string& strText);
};
