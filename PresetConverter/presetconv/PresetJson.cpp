/*
 * Turns a loaded preset into one ordered JSON object. Describe walks the modules, modifiers,
 * blocks and conversions in turn, and small helpers build each entry by value, so no state is
 * shared and calls need no order. A key whose value does not apply is written as null, not left
 * out, so the entries of one list all have the same keys. A preset that could not be read takes
 * the other path, DescribeFailure, which needs no CPreset.
 */
#include "PresetJson.h"

#include "conversion/ModuleCodes.h"
#include "frontend/PresetDescription.h"
#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"

using json = nlohmann::ordered_json;

namespace {
// The hex text is made from the low byte alone: ids 1 and 257 give the same hex, and only id tells
// them apart. A product without a table row still gets an entry, with a null extension.
json ProductJson(int nProduct) {
    const tagPRODUCT_ROW* pRow = CProductTable::FindByProduct(nProduct);
    return {{"id", nProduct},
            {"hex", CodeText(static_cast<BYTE>(nProduct))},
            {"extension", pRow != nullptr ? json(pRow->lpszExtension) : json(nullptr)}};
}

json ParamJson(const tagPARAM& param) {
    return {{"value", param.nValue}, {"width", param.nSize}};
}

json ParamsJson(const CArray<tagPARAM, tagPARAM>& params) {
    // Starts as an array because a default json is null: an empty parameter list must come out as
    // [].
    json list = json::array();
    for (int i = 0; i < params.GetSize(); ++i) {
        list.push_back(ParamJson(params.GetAt(i)));
    }
    return list;
}

json ModuleJson(int nIndex, const CFxModule& module) {
    const std::string strChar = CPresetText::TypeChar(module.m_nType);
    return {{"index", nIndex},
            {"type", module.m_nType},
            {"type_char", strChar.empty() ? json(nullptr) : json(strChar)},
            {"effect", module.m_nEffectId},
            {"position", module.m_nPosition},
            {"params", ParamsJson(module.m_params)}};
}

json ModifierJson(int nIndex, const CModifier& modifier) {
    json links = json::array();
    for (int k = 0; k < modifier.m_links.GetSize(); ++k) {
        const tagPARAM_LINK& link = modifier.m_links.GetAt(k);
        // An unassigned link keeps its place in the list, so index still matches m_links; its
        // module is null, while param and both values are written as stored.
        const bool bAssigned = link.nModule != tagPARAM_LINK::kUnassigned;
        links.push_back({{"index", k},
                         {"assigned", bAssigned},
                         {"module", bAssigned ? json(link.nModule) : json(nullptr)},
                         {"param", link.nParam},
                         {"value1", ParamJson(link.value1)},
                         {"value2", ParamJson(link.value2)}});
    }
    return {{"index", nIndex},
            {"kind", modifier.m_nType},
            {"params", ParamsJson(modifier.m_params)},
            {"links", links}};
}

json ConversionJson(const CPresetDescription::tagCONVERSION& conversion) {
    json entry = {{"product", ProductJson(conversion.nProduct)},
                  {"converts", conversion.bConverts},
                  {"refused_by", nullptr},
                  {"error", nullptr}};
    // An error outranks the verdict: converts is forced to false and refused_by stays null.
    // Assigning to keys that already exist keeps their order.
    if (!conversion.strError.empty()) {
        entry["converts"] = false;
        entry["error"] = conversion.strError;
    } else if (!conversion.bConverts) {
        const CPreset::tagREFUSAL& refusal = conversion.refusal;
        const bool bModule = refusal.nPart == CPreset::tagREFUSAL::kModule;
        const bool bModifier = refusal.nPart == CPreset::tagREFUSAL::kModifier;
        // A refusal by neither a module nor a modifier has a null element and index, but still
        // carries its text.
        entry["refused_by"] = {
            {"element", bModule     ? json("module")
                        : bModifier ? json("modifier")
                                    : json(nullptr)},
            {"index", bModule || bModifier ? json(refusal.nIndex) : json(nullptr)},
            {"link", refusal.nLink != CModifier::kNoLink ? json(refusal.nLink) : json(nullptr)},
            {"text", conversion.strRefusal}};
    }
    return entry;
}
} // namespace

json CPresetJson::Describe(const std::string& strPath, const CPreset& preset) {
    json modules = json::array();
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        modules.push_back(ModuleJson(i, *preset.m_modules.GetAt(i)));
    }
    json modifiers = json::array();
    for (int i = 0; i < preset.m_modifiers.GetSize(); ++i) {
        modifiers.push_back(ModifierJson(i, *preset.m_modifiers.GetAt(i)));
    }
    json blocks = json::array();
    for (const CKavloContainer& block : preset.m_blocks) {
        // Only the length goes out, not the block's content.
        blocks.push_back(block.m_bytes.GetSize());
    }
    json conversions = json::array();
    for (const CPresetDescription::tagCONVERSION& conversion :
         CPresetDescription::Conversions(preset)) {
        conversions.push_back(ConversionJson(conversion));
    }
    // Converted because the library's dump() by default throws on strings that are not valid
    // UTF-8.
    return {{"file", CPresetText::ToUtf8(strPath)},
            {"name", CPresetText::ToUtf8(preset.m_strName.GetString())},
            {"product", ProductJson(preset.m_nProductId)},
            {"device_id", preset.m_nDeviceId},
            {"block_sizes", blocks},
            {"modules", modules},
            {"modifiers", modifiers},
            {"conversions", conversions}};
}

// A top-level error key, which Describe never writes, marks this entry as a failure.
json CPresetJson::DescribeFailure(const std::string& strPath, const std::string& strError) {
    return {{"file", CPresetText::ToUtf8(strPath)}, {"error", CPresetText::ToUtf8(strError)}};
}
