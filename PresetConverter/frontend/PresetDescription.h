#pragma once
#include "ConversionVerdict.h"

#include "preset/Preset.h"

#include <string>
#include <vector>

// What a preset holds, for people: the header fields, every module and modifier with its
// parameters and links, the blocks' sizes, and for each product whether the preset converts to
// it. The tool's JSON form is made from the same parts, so that the two forms tell one story.
class CPresetDescription {
public:
    // Whether the preset converts to one product, as the text and the JSON forms give it.
    struct tagCONVERSION {
        int nProduct;
        bool bConverts = false;
        CPreset::tagREFUSAL refusal; // the part that refuses, when one does
        std::string strRefusal;      // the verdict's text, or the conversion's failure
        std::string strError;        // asking failed: the system's text
    };

    // For each product of the family, in product order.
    static std::vector<tagCONVERSION> Conversions(const CPreset& preset);

    // strMadeFrom, when not empty, names the original of a preset that is the tool's own copy,
    // which is said in place of its conversions: a copy is never the source of another.
    static std::string ToText(const std::string& strPath, const CPreset& preset,
                              const std::string& strMadeFrom = std::string());
    // "it is presetconv's copy of lib/Pad.vxb, not an original".
    static std::string CopyText(const std::string& strMadeFrom);
};
