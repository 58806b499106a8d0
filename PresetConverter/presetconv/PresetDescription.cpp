/*
 * Describes a preset as JSON and renders such a description as text. The text takes its values
 * from the JSON and not from the preset, so a key renamed or dropped in one half has to be changed
 * in the other, where a missing key throws. The JSON type keeps keys in the order they are
 * inserted, so the order in the code is the order in the output. A failure has a description of
 * its own, known by its top-level "error" key.
 */
#include "PresetDescription.h"

#include "ConversionVerdict.h"
#include "PresetText.h"
#include "ProductTable.h"
#include "ToolError.h"

#include "platform/MemoryException.h"

#include <iomanip>
#include <new>
#include <sstream>

using json = nlohmann::ordered_json;

namespace {
// The pieces of a two-byte UTF-8 sequence: the lead byte 110xxxxx carries the upper bits of the
// character, the continuation byte 10xxxxxx its lower six.
constexpr unsigned char kFirstHighByte = 0x80;
constexpr unsigned char kUtf8TwoByteLead = 0xC0;
constexpr unsigned char kUtf8Continuation = 0x80;
constexpr unsigned char kUtf8PayloadMask = 0x3F;
constexpr int kUtf8PayloadBits = 6;

json ProductJson(int nProduct) {
    const tagPRODUCT_ROW* pRow = CProductTable::FindByProduct(nProduct);
    // A product without a row in the table still gets its number and hex form; only the extension
    // is null.
    return {{"id", nProduct},
            {"hex", CProductTable::Hex(nProduct)},
            {"extension", pRow != nullptr ? json(pRow->lpszExtension) : json(nullptr)}};
}

json ParamsJson(const CArray<tagPARAM, tagPARAM>& params) {
    // Made an array explicitly: a default json value is null, and a preset without parameters
    // would show null instead of an empty list.
    json list = json::array();
    for (int i = 0; i < params.GetSize(); ++i) {
        list.push_back({{"value", params.GetAt(i).nValue}, {"width", params.GetAt(i).nSize}});
    }
    return list;
}

json ParamJson(const tagPARAM& param) {
    return {{"value", param.nValue}, {"width", param.nSize}};
}

json ModuleJson(int nIndex, const CFxModule& module) {
    const std::string strChar = CPresetText::TypeChar(module.m_nType);
    // Braced pairs that each begin with a string become an object. A type without a character has
    // null for type_char, so the key is there in any case.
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
        const bool bAssigned = link.nModule != tagPARAM_LINK::kUnassigned;
        // An unassigned link gets null for its module, so that the marker value does not pass for
        // an index; its parameter and values are still given.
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

json ConversionJson(const CPreset& preset, int nProduct) {
    // Starts with all its keys, so the entry has the same shape whichever way the function ends.
    // After an error "converts" is still false, so a reader has to look at "error" first.
    json entry = {{"product", ProductJson(nProduct)},
                  {"converts", false},
                  {"refused_by", nullptr},
                  {"error", nullptr}};
    try {
        // Asking may throw; the handlers below keep that to this one entry, so the other products
        // are still described.
        const CConversionVerdict verdict = CConversionVerdict::Ask(preset, nProduct);
        entry["converts"] = verdict.Converts();
        if (!verdict.Converts()) {
            const bool bModule = verdict.GetRefuser() == CConversionVerdict::kModuleRefuses;
            const bool bModifier = verdict.GetRefuser() == CConversionVerdict::kModifierRefuses;
            const int nLink = verdict.GetLink();
            // The index is given only when a module or a modifier refuses, and the link only when
            // there is one; otherwise they are null, and the text alone tells the reason.
            entry["refused_by"] = {
                {"element", bModule     ? json("module")
                            : bModifier ? json("modifier")
                                        : json(nullptr)},
                {"index", bModule || bModifier ? json(verdict.GetIndex()) : json(nullptr)},
                {"link", nLink != CConversionVerdict::kNoIndex ? json(nLink) : json(nullptr)},
                {"text", verdict.Describe(preset)}};
        }
    } catch (CException* e) {
        entry["error"] = CToolError::TakeText(e);
    } catch (const std::bad_alloc&) {
        // Running out of memory as the standard library reports it has no CException of its own,
        // so the shared instance stands in and the text comes by the same route.
        entry["error"] = CToolError::TakeText(&CMemoryException::Instance());
    }
    return entry;
}

std::string ParamsText(const json& params) {
    std::string strText;
    for (const json& param : params) {
        tagPARAM value = {param.at("value").get<int>(), param.at("width").get<int>()};
        strText += (strText.empty() ? "" : " ") + CPresetText::Param(value);
    }
    // An empty list shows as "(none)", so the column is not left blank.
    return strText.empty() ? "(none)" : strText;
}

std::string ParamText(const json& param) {
    return CPresetText::Param({param.at("value").get<int>(), param.at("width").get<int>()});
}

// Control characters escaped, the rest as it is.
std::string QuotedName(const std::string& strName) {
    std::ostringstream text;
    text << '"';
    // Unsigned, because a byte from 0x80 up would be negative as a signed char, compare below the
    // space and be escaped as a control character.
    for (unsigned char c : strName) {
        if (c < ' ' || c == 0x7F) {
            // A line feed becomes \x0A. The cast prints the number instead of the character, and
            // the base is set back afterwards because hex stays in force on the stream, unlike the
            // width.
            text << "\\x" << std::hex << std::uppercase << std::setw(2) << std::setfill('0')
                 << static_cast<int>(c) << std::dec;
        } else if (c == '"' || c == '\\') {
            text << '\\' << c;
        } else {
            text << c;
        }
    }
    text << '"';
    return text.str();
}
} // namespace

// Takes each byte as the character of the same number, as Latin-1 does, so two bytes are enough
// for any of them. 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9. Every result is valid UTF-8,
// which the JSON library requires when it writes strings out.
std::string CPresetDescription::ToUtf8(const std::string& strBytes) {
    std::string strText;
    for (unsigned char c : strBytes) {
        if (c < kFirstHighByte) {
            strText += static_cast<char>(c);
        } else {
            strText += static_cast<char>(kUtf8TwoByteLead | (c >> kUtf8PayloadBits));
            strText += static_cast<char>(kUtf8Continuation | (c & kUtf8PayloadMask));
        }
    }
    return strText;
}

json CPresetDescription::Describe(const std::string& strPath, const CPreset& preset) {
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
        blocks.push_back(block.m_bytes.GetSize());
    }
    json conversions = json::array();
    // The preset's own product is among them; the text form marks it as such.
    for (const tagPRODUCT_ROW& row : CProductTable::InProductOrder()) {
        conversions.push_back(ConversionJson(preset, row.nProduct));
    }
    return {{"file", ToUtf8(strPath)},
            {"name", ToUtf8(preset.m_strName.GetString())},
            {"product", ProductJson(preset.m_nProductId)},
            {"device_id", preset.m_nDeviceId},
            {"block_sizes", blocks},
            {"modules", modules},
            {"modifiers", modifiers},
            {"conversions", conversions}};
}

json CPresetDescription::DescribeFailure(const std::string& strPath, const std::string& strError) {
    return {{"file", ToUtf8(strPath)}, {"error", ToUtf8(strError)}};
}

std::string CPresetDescription::ToText(const json& description) {
    std::ostringstream text;
    text << description.at("file").get<std::string>() << "\n";
    // Has to return here: a failure's description holds none of the keys read below, and at()
    // throws on a missing key.
    if (description.contains("error")) {
        text << "  error:       " << description.at("error").get<std::string>() << "\n";
        return text.str();
    }
    const json& product = description.at("product");
    text << "  name:        " << QuotedName(description.at("name").get<std::string>()) << "\n";
    text << "  product:     " << CProductTable::Describe(product.at("id").get<int>()) << "\n";
    text << "  device:      " << CProductTable::Hex(description.at("device_id").get<int>()) << "\n";
    std::string strBlocks;
    for (const json& size : description.at("block_sizes")) {
        strBlocks += (strBlocks.empty() ? "" : ", ") + std::to_string(size.get<int>());
    }
    text << "  blocks:      " << strBlocks << " bytes\n";

    const json& modules = description.at("modules");
    text << "  modules:     " << modules.size()
         << " (parameters: value, or value[n] when stored in n bytes)\n";
    for (const json& module : modules) {
        // The type is put together in a stream of its own because a width applies only to the next
        // item written: this way "type" and its value are padded to 14 columns as one. Left
        // alignment stays in force, so it is set back to right for the numbers.
        std::ostringstream type;
        type << "type " << CPresetText::Type(module.at("type").get<BYTE>());
        text << "    " << std::setw(3) << module.at("index").get<int>() << "  " << std::left
             << std::setw(14) << type.str() << " effect " << std::right << std::setw(5)
             << module.at("effect").get<int>() << "  " << ParamsText(module.at("params")) << "\n";
    }
    const json& modifiers = description.at("modifiers");
    text << "  modifiers:   " << modifiers.size() << "\n";
    for (const json& modifier : modifiers) {
        text << "    " << std::setw(3) << modifier.at("index").get<int>() << "  kind " << std::left
             << std::setw(4) << modifier.at("kind").get<int>() << std::right
             << " params: " << ParamsText(modifier.at("params")) << "\n";
        for (const json& link : modifier.at("links")) {
            // The module is read only when the link is assigned; otherwise it is null, and taking
            // an int from it would throw.
            std::string strTarget =
                link.at("assigned").get<bool>()
                    ? std::to_string(link.at("module").get<int>()) + ":" +
                          std::to_string(link.at("param").get<int>())
                    : "unassigned (param " + std::to_string(link.at("param").get<int>()) + ")";
            text << "         link " << link.at("index").get<int>() << ": " << strTarget << " = "
                 << ParamText(link.at("value1")) << ", " << ParamText(link.at("value2")) << "\n";
        }
    }
    text << "  converts to:\n";
    for (const json& conversion : description.at("conversions")) {
        const int nProduct = conversion.at("product").at("id").get<int>();
        text << "    " << std::left << std::setw(12) << CProductTable::Describe(nProduct)
             << std::right << " ";
        // The order matters: after an error "converts" is false and "refused_by" is null, so the
        // last branch would throw when it looks for the text.
        if (!conversion.at("error").is_null()) {
            text << "unknown: asking failed: " << conversion.at("error").get<std::string>();
        } else if (conversion.at("converts").get<bool>()) {
            text << "yes";
            if (nProduct == product.at("id").get<int>()) {
                text << " (its own product)";
            }
        } else {
            text << "no: " << conversion.at("refused_by").at("text").get<std::string>();
        }
        text << "\n";
    }
    return text.str();
}
