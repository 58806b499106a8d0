/*
 * Turns a loaded preset into the text shown to people, and works out product by product whether it
 * would convert. ToText fills one string stream in a fixed order: header fields, block sizes,
 * modules, modifiers, then either the note that the preset is a copy or the entries of
 * Conversions. An entry comes from the verdict first and, where that agrees, from a trial build
 * whose bytes are thrown away. Failures end up as text inside the entry, except for memory running
 * out during the trial build, which is thrown on to the caller.
 */
#include "PresetDescription.h"

#include "Failure.h"
#include "PresetBytes.h"
#include "PresetText.h"
#include "ProductTable.h"
#include "platform/MemoryException.h"

#include <iomanip>
#include <sstream>

namespace {
constexpr int kIndexWidth = 3;
constexpr int kTypeWidth = 14;
constexpr int kEffectWidth = 5;
constexpr int kKindWidth = 4;
constexpr int kProductWidth = 12;

std::string ParamsText(const CArray<tagPARAM, tagPARAM>& params) {
    std::string strText;
    for (int i = 0; i < params.GetSize(); ++i) {
        // The separator goes in front of each value but the first, told by the text still being
        // empty, so nothing trails at the end.
        strText += (strText.empty() ? "" : " ") + CPresetText::Param(params.GetAt(i));
    }
    return strText.empty() ? "(none)" : strText;
}

// Shown as a name is, backslashes escaped, then in quotes, its own quotes escaped.
std::string QuotedName(const std::string& strName) {
    std::string strQuoted;
    for (const char c : CPresetText::ShownName(strName)) {
        // Backslashes are already escaped by ShownName; only quotes are left to do here, and
        // escaping backslashes again would double them. The name a"b comes out as "a\"b".
        if (c == '"') {
            strQuoted += '\\';
        }
        strQuoted += c;
    }
    return '"' + strQuoted + '"';
}

// Leaves the entry in one of three states: strError set when the verdict could not be asked,
// strRefusal set with bConverts false when the answer is no, or both texts empty with bConverts
// true. Callers test strError first, since bConverts is false there too.
CPresetDescription::tagCONVERSION Conversion(const CPreset& preset, int nProduct) {
    CPresetDescription::tagCONVERSION entry;
    entry.nProduct = nProduct;
    try {
        const CConversionVerdict verdict = CConversionVerdict::Ask(preset, nProduct);
        entry.bConverts = verdict.Converts();
        if (!verdict.Converts()) {
            entry.refusal = verdict.GetRefusal();
            entry.strRefusal = verdict.Describe(preset);
            return entry;
        }
    } catch (...) {
        entry.strError = CFailure::TakeText(CaughtFailure());
        return entry;
    }
    // Converted and built as the writer would: a copy that cannot be written does not convert.
    try {
        (void)CPresetBytes::ConvertedFile(preset, nProduct);
    } catch (...) {
        CException* e = CaughtFailure();
        if (e->IsKindOf(RUNTIME_CLASS(CMemoryException))) {
            throw e; // memory running out tells nothing of the preset
        }
        // The verdict had already set this to true, so it has to be taken back. The refusal member
        // keeps its initial value, as no module or modifier was named, only the failure's text.
        entry.bConverts = false;
        entry.strRefusal = "converting it fails: " + CFailure::TakeText(e);
    }
    return entry;
}

void ModulesText(const CPreset& preset, std::ostringstream& text) {
    text << "  modules:     " << preset.m_modules.GetSize()
         << " (parameters: value, or value[n] when stored in n bytes)\n";
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        const CFxModule& module = *preset.m_modules.GetAt(i);
        // A width holds for the next item only, so the word and the type text are joined into one
        // string to fill the column together. The left alignment lasts until changed, hence the
        // switch back to right before the effect number.
        text << "    " << std::setw(kIndexWidth) << i << "  " << std::left << std::setw(kTypeWidth)
             << "type " + CPresetText::Type(module.m_nType) << " effect " << std::right
             << std::setw(kEffectWidth) << module.m_nEffectId << "  " << ParamsText(module.m_params)
             << "\n";
    }
}

void ModifiersText(const CPreset& preset, std::ostringstream& text) {
    text << "  modifiers:   " << preset.m_modifiers.GetSize() << "\n";
    for (int i = 0; i < preset.m_modifiers.GetSize(); ++i) {
        const CModifier& modifier = *preset.m_modifiers.GetAt(i);
        // The cast makes a byte-sized kind print as a number rather than as a character.
        text << "    " << std::setw(kIndexWidth) << i << "  kind " << std::left
             << std::setw(kKindWidth) << static_cast<int>(modifier.m_nType) << std::right
             << " params: " << ParamsText(modifier.m_params) << "\n";
        for (int k = 0; k < modifier.m_links.GetSize(); ++k) {
            const tagPARAM_LINK& link = modifier.m_links.GetAt(k);
            // An unassigned link has no module to name, but its parameter number is still stored
            // and is shown, so that nothing the preset holds is hidden.
            const std::string strTarget =
                link.nModule != tagPARAM_LINK::kUnassigned
                    ? CPresetText::LinkTarget(link)
                    : "unassigned (param " + std::to_string(link.nParam) + ")";
            text << "         link " << k << ": " << strTarget << " = "
                 << CPresetText::Param(link.value1) << ", " << CPresetText::Param(link.value2)
                 << "\n";
        }
    }
}
} // namespace

std::vector<CPresetDescription::tagCONVERSION>
CPresetDescription::Conversions(const CPreset& preset) {
    std::vector<tagCONVERSION> conversions;
    for (const tagPRODUCT_ROW& row : CProductTable::InProductOrder()) {
        // Each row costs a full trial conversion. If memory runs out in one of them, the exception
        // leaves the loop and the caller gets no partial list.
        conversions.push_back(Conversion(preset, row.nProduct));
    }
    return conversions;
}

std::string CPresetDescription::CopyText(const std::string& strMadeFrom) {
    return "it is presetconv's copy of " + strMadeFrom + ", not an original";
}

std::string CPresetDescription::ToText(const std::string& strPath, const CPreset& preset,
                                       const std::string& strMadeFrom) {
    std::ostringstream text;
    text << CPresetText::Shown(strPath) << "\n";
    text << "  name:        " << QuotedName(CPresetText::ToUtf8(preset.m_strName.GetString()))
         << "\n";
    text << "  product:     " << CProductTable::Describe(preset.m_nProductId) << "\n";
    text << "  device:      " << CPresetText::Code(preset.m_nDeviceId) << "\n";
    std::string strBlocks;
    // Sizes are joined by commas with the unit given once at the end: blocks of 10 and 20 bytes
    // read "10, 20 bytes".
    for (const CKavloContainer& block : preset.m_blocks) {
        strBlocks += (strBlocks.empty() ? "" : ", ") + std::to_string(block.m_bytes.GetSize());
    }
    text << "  blocks:      " << strBlocks << " bytes\n";
    ModulesText(preset, text);
    ModifiersText(preset, text);
    // Returning here also spares the trial conversions, which are run only by the Conversions call
    // further down.
    if (!strMadeFrom.empty()) {
        text << "  converts to: not asked: " << CPresetText::Shown(CopyText(strMadeFrom)) << "\n";
        return text.str();
    }
    text << "  converts to:\n";
    for (const tagCONVERSION& conversion : Conversions(preset)) {
        text << "    " << std::left << std::setw(kProductWidth)
             << CProductTable::Describe(conversion.nProduct) << std::right << " ";
        // Tested before bConverts: an entry that failed to be asked also has bConverts false and
        // would otherwise read as "no: " with no reason after it.
        if (!conversion.strError.empty()) {
            text << "unknown: asking failed: " << conversion.strError;
        } else if (conversion.bConverts) {
            text << "yes";
            if (conversion.nProduct == preset.m_nProductId) {
                text << " (its own product)";
            }
        } else {
            text << "no: " << conversion.strRefusal;
        }
        text << "\n";
    }
    return text.str();
}
