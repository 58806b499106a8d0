#include "PlanDocument.h"

#include "BatchPlan.h"
#include "JsonValue.h"
#include "PresetText.h"
#include "ProductTable.h"

#include <stdexcept>
#include <utility>

namespace {
CJsonValue Summary(const std::string& strPath, const CPreset& preset) {
    CJsonValue summary = CJsonValue::Object()
                             .Set("name", CPresetText::ToUtf8(preset.m_strName.GetString()))
                             .Set("product", preset.m_nProductId)
                             .Set("modules", preset.m_modules.GetSize())
                             .Set("modifiers", preset.m_modifiers.GetSize());
    const std::string strMismatch = CProductTable::EndingMismatch(strPath, preset.m_nProductId);
    if (!strMismatch.empty()) {
        summary.Set("warning", strMismatch);
    }
    return summary;
}

// The folder and stem of a path, as the outputs beside it are named: "pad/Pad".
std::string SoundOf(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    const std::size_t nName = nSlash == std::string::npos ? 0 : nSlash + 1;
    const std::size_t nDot = strPath.rfind('.');
    return nDot == std::string::npos || nDot <= nName ? strPath : strPath.substr(0, nDot);
}

// One output as the document gives it; a written one's text is "for 0x57 (.vxb)"; its line, as
// the tool reports it.
CJsonValue Output(const CBatchPlan::tagOUTPUT& output, const std::string& strSource) {
    const bool bWritten = output.nStatus == CBatchPlan::kWritten;
    const char* lpszStatus = bWritten                                 ? "written"
                             : output.nStatus == CBatchPlan::kSkipped ? "skipped"
                                                                      : "failed";
    const std::string strText = bWritten ? "for " + CProductTable::Describe(output.nProduct)
                                         : CPresetText::Shown(output.strText);
    return CJsonValue::Object()
        .Set("path", output.strPath)
        .Set("product", output.nProduct)
        .Set("status", lpszStatus)
        .Set("text", strText)
        .Set("line", CPresetText::Shown(output.ReportLine(strSource, "written")));
}
} // namespace

std::string CPlanDocument::Make(const std::vector<tagENTRY>& entries, const Status& status) {
    std::vector<CBatchPlan::tagPRESET> presets;
    std::vector<std::string> errors(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const tagENTRY& entry = entries[i];
        CBatchPlan::tagPRESET preset;
        preset.strPath = entry.strPath;
        preset.strKey = entry.strPath;
        preset.strSound = SoundOf(entry.strPath);
        preset.pSource = entry.pSource;
        errors[i] = entry.strError;
        try {
            if (!entry.strTargets.empty()) {
                preset.targets = CProductTable::ParseList(entry.strTargets, preset.bAllTargets);
            }
        } catch (const std::invalid_argument& error) {
            errors[i] = error.what();
            preset.pSource = nullptr;
        }
        presets.push_back(std::move(preset));
    }
    const std::vector<std::vector<CBatchPlan::tagOUTPUT>> outputs = CBatchPlan::Decide(
        presets, CBatchPlan::tagRULES(), [&](std::size_t i, const tagPRODUCT_ROW& row) {
            CBatchPlan::tagPLACE place;
            place.strPath = presets[i].strSound + row.lpszExtension;
            place.status = status(place.strPath);
            place.strKey = place.strPath;
            return place;
        });
    // Written a preset at a time: a document of 10,000 presets made whole took the page's
    // WebAssembly, whose memory never shrinks, a third of its memory.
    std::string strDocument = "[";
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const CBatchPlan::tagPRESET& preset = presets[i];
        CJsonValue item = CJsonValue::Object().Set("path", preset.strPath);
        if (preset.pSource == nullptr) {
            item.Set("error", CPresetText::Shown(errors[i]));
        } else {
            CJsonValue planned = CJsonValue::Array();
            for (const CBatchPlan::tagOUTPUT& output : outputs[i]) {
                planned.Add(Output(output, preset.strPath));
            }
            item.Set("preset", Summary(preset.strPath, preset.pSource->GetPreset()))
                .Set("outputs", planned);
        }
        strDocument += (i == 0 ? "" : ",") + item.Dump();
    }
    return strDocument + "]";
}
