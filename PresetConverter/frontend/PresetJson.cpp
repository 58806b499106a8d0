/*
 * Builds the JSON description of a preset as a tree of values. Describe fills arrays for modules,
 * modifiers, block sizes and conversions, then sets them in one object; the smaller functions
 * build the nested objects. Conversion entries come from CPresetDescription, so both forms give
 * the same answers. A key that does not apply is still set, to a default CJsonValue, so that
 * objects of one kind have the same keys; made_from is the exception.
 */
#include "PresetJson.h"

#include "PresetDescription.h"
#include "PresetText.h"
#include "ProductTable.h"

namespace {
CJsonValue ParamJson(const tagPARAM& param) {
    // The stored width goes along with the value, because the same number can be held in a
    // different count of bytes.
    return CJsonValue::Object().Set("value", param.nValue).Set("width", param.nSize);
}

CJsonValue ConversionJson(const CPresetDescription::tagCONVERSION& conversion) {
    // When asking failed, "converts" is false and "refused_by" stays empty, so a reader must look
    // at "error" to tell an unknown answer from a refusal.
    const bool bAsked = conversion.strError.empty();
    return CJsonValue::Object()
        .Set("product", CPresetJson::Product(conversion.nProduct))
        .Set("converts", bAsked && conversion.bConverts)
        .Set("refused_by", bAsked && !conversion.bConverts
                               ? CPresetJson::Refusal(conversion.refusal, conversion.strRefusal)
                               : CJsonValue())
        .Set("error", bAsked ? CJsonValue() : CJsonValue(conversion.strError));
}
} // namespace

CJsonValue CPresetJson::Product(int nProduct) {
    const tagPRODUCT_ROW* pRow = CProductTable::FindByProduct(nProduct);
    // The id is given whole but the hex code covers its low byte only: 300 would give id 300 and
    // the code of 44. A product missing from the table still gets an entry, without an extension.
    return CJsonValue::Object()
        .Set("id", nProduct)
        .Set("hex", CPresetText::Code(static_cast<BYTE>(nProduct)))
        .Set("extension", pRow != nullptr ? CJsonValue(pRow->lpszExtension) : CJsonValue());
}

CJsonValue CPresetJson::Params(const CArray<tagPARAM, tagPARAM>& params) {
    // A preset part without parameters gives an empty array, where the text form writes "(none)".
    CJsonValue list = CJsonValue::Array();
    for (int i = 0; i < params.GetSize(); ++i) {
        list.Add(ParamJson(params.GetAt(i)));
    }
    return list;
}

CJsonValue CPresetJson::Module(int nIndex, const CFxModule& module) {
    // TypeChar gives an empty string when it has no character for the type; the key is then left
    // without a value, and "type" still carries the number.
    const std::string strChar = CPresetText::TypeChar(module.m_nType);
    return CJsonValue::Object()
        .Set("index", nIndex)
        .Set("type", module.m_nType)
        .Set("type_char", strChar.empty() ? CJsonValue() : CJsonValue(strChar))
        .Set("effect", module.m_nEffectId)
        .Set("position", module.m_nPosition)
        .Set("params", Params(module.m_params));
}

CJsonValue CPresetJson::Modifier(int nIndex, const CModifier& modifier) {
    CJsonValue links = CJsonValue::Array();
    for (int k = 0; k < modifier.m_links.GetSize(); ++k) {
        const tagPARAM_LINK& link = modifier.m_links.GetAt(k);
        // The marker for an unassigned link must not pass for a module index, so "module" is left
        // without a value. The parameter number is kept, as in the text form.
        const bool bAssigned = link.nModule != tagPARAM_LINK::kUnassigned;
        links.Add(CJsonValue::Object()
                      .Set("index", k)
                      .Set("assigned", bAssigned)
                      .Set("module", bAssigned ? CJsonValue(link.nModule) : CJsonValue())
                      .Set("param", link.nParam)
                      .Set("value1", ParamJson(link.value1))
                      .Set("value2", ParamJson(link.value2)));
    }
    return CJsonValue::Object()
        .Set("index", nIndex)
        .Set("kind", modifier.m_nType)
        .Set("params", Params(modifier.m_params))
        .Set("links", links);
}

CJsonValue CPresetJson::Refusal(const CPreset::tagREFUSAL& refusal, const std::string& strText) {
    // A refusal that names neither a module nor a modifier gives no element and no index, and the
    // text alone tells the reason. The link is judged on its own: modifier 2 refusing at link 1
    // gives "modifier", 2 and 1.
    const bool bModule = refusal.nPart == CPreset::tagREFUSAL::kModule;
    const bool bModifier = refusal.nPart == CPreset::tagREFUSAL::kModifier;
    return CJsonValue::Object()
        .Set("element", bModule     ? CJsonValue("module")
                        : bModifier ? CJsonValue("modifier")
                                    : CJsonValue())
        .Set("index", bModule || bModifier ? CJsonValue(refusal.nIndex) : CJsonValue())
        .Set("link", refusal.nLink != CModifier::kNoLink ? CJsonValue(refusal.nLink) : CJsonValue())
        .Set("text", strText);
}

CJsonValue CPresetJson::Describe(const std::string& strPath, const CPreset& preset,
                                 const std::string& strMadeFrom) {
    CJsonValue modules = CJsonValue::Array();
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        modules.Add(Module(i, *preset.m_modules.GetAt(i)));
    }
    CJsonValue modifiers = CJsonValue::Array();
    for (int i = 0; i < preset.m_modifiers.GetSize(); ++i) {
        modifiers.Add(Modifier(i, *preset.m_modifiers.GetAt(i)));
    }
    CJsonValue blocks = CJsonValue::Array();
    for (const CKavloContainer& block : preset.m_blocks) {
        // Only the size of each block is given, not its bytes.
        blocks.Add(block.m_bytes.GetSize());
    }
    CJsonValue conversions = CJsonValue::Array();
    // For a copy the list is empty and no trial conversion is run, yet "conversions" is still set,
    // as an empty array.
    for (const CPresetDescription::tagCONVERSION& conversion :
         strMadeFrom.empty() ? CPresetDescription::Conversions(preset)
                             : std::vector<CPresetDescription::tagCONVERSION>()) {
        conversions.Add(ConversionJson(conversion));
    }
    CJsonValue description = CJsonValue::Object()
                                 .Set("file", CPresetText::Utf8(strPath))
                                 .Set("name", CPresetText::ToUtf8(preset.m_strName.GetString()))
                                 .Set("product", Product(preset.m_nProductId))
                                 .Set("device_id", preset.m_nDeviceId)
                                 .Set("block_sizes", blocks)
                                 .Set("modules", modules)
                                 .Set("modifiers", modifiers)
                                 .Set("conversions", conversions);
    // Set only for a copy, so its presence tells a reader why the conversions are empty.
    if (!strMadeFrom.empty()) {
        description.Set("made_from", CPresetText::Utf8(strMadeFrom));
    }
    return description;
}

// A top-level "error" appears only in this form, which is how a reader tells it from a described
// preset.
CJsonValue CPresetJson::DescribeFailure(const std::string& strPath, const std::string& strError) {
    return CJsonValue::Object()
        .Set("file", CPresetText::Utf8(strPath))
        .Set("error", CPresetText::Utf8(strError));
}
