#include "PlanDocument.h"

#include "BatchPlan.h"
#include "JsonValue.h"
#include "PresetText.h"
#include "ProductTable.h"

#include <algorithm>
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
    // The member is left out, not set to an empty text, when there is no mismatch to tell.
    if (!strMismatch.empty()) {
        summary.Set("warning", strMismatch);
    }
    return summary;
}

constexpr char kSeparator = '/';
const char* const kParent = "..";
const char* const kHere = ".";

// Where a path's name begins, after its folder.
std::size_t NameStart(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind(kSeparator);
    return nSlash == std::string::npos ? 0 : nSlash + 1;
}

// The folder of a path, as the records are given by it: "pads" of "pads/Pad.vxc", "" of "Pad.vxc".
std::string FolderOf(const std::string& strPath) {
    const std::size_t nName = NameStart(strPath);
    return nName == 0 ? std::string() : strPath.substr(0, nName - 1);
}

// The folder and stem of a path, as the outputs beside it are named: "pad/Pad".
std::string SoundOf(const std::string& strPath) {
    const std::size_t nName = NameStart(strPath);
    const std::size_t nDot = strPath.rfind('.');
    return nDot == std::string::npos || nDot <= nName ? strPath : strPath.substr(0, nDot);
}

// A path a record names relative to its folder, as the plan's names give it: the folder's
// names, then the record's, each ".." taking the one before it away.
std::string PathIn(const std::string& strFolder, const std::string& strRelative) {
    std::vector<std::string> names;
    const std::string strJoined =
        strFolder.empty() ? strRelative : strFolder + kSeparator + strRelative;
    for (std::size_t nAt = 0; nAt <= strJoined.size();) {
        const std::size_t nEnd = std::min(strJoined.find(kSeparator, nAt), strJoined.size());
        const std::string strName = strJoined.substr(nAt, nEnd - nAt);
        if (strName == kParent && !names.empty() && names.back() != kParent) {
            names.pop_back();
        } else if (!strName.empty() && strName != kHere) {
            names.push_back(strName);
        }
        nAt = nEnd + 1;
    }
    std::string strPath;
    for (const std::string& strName : names) {
        strPath += (strPath.empty() ? "" : std::string(1, kSeparator)) + strName;
    }
    return strPath;
}

// The record of the folder a path is in; null where none was given.
const COutputRecord* RecordOf(const CPlanDocument::Records& records, const std::string& strPath) {
    const auto found = records.find(FolderOf(strPath));
    return found != records.end() ? &found->second : nullptr;
}

// One output as the document gives it; a written one's text is "for 0x57 (.vxb)", and it is
// "updated" where it is written over the tool's output of a source changed since; its line, as
// the tool reports it.
CJsonValue Output(const CBatchPlan::tagOUTPUT& output, const std::string& strSource) {
    const bool bWritten = output.nStatus == CBatchPlan::kWritten;
    const char* lpszStatus = bWritten                                 ? "written"
                             : output.nStatus == CBatchPlan::kSkipped ? "skipped"
                                                                      : "failed";
    const std::string strText = bWritten ? "for " + CProductTable::Describe(output.nProduct)
                                         : CPresetText::Shown(output.strText);
    CJsonValue document =
        CJsonValue::Object()
            .Set("path", output.strPath)
            .Set("product", output.nProduct)
            .Set("status", lpszStatus)
            .Set("text", strText)
            .Set("line", CPresetText::Shown(output.ReportLine(strSource, output.Done(false))));
    if (bWritten && output.bUpdates) {
        document.Set("updated", true);
    }
    return document;
}
} // namespace

std::string CPlanDocument::Make(const std::vector<tagENTRY>& entries, const Status& status,
                                const DigestThere& digestThere, const Records* pRecords) {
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
        const COutputRecord* pRecord =
            pRecords != nullptr ? RecordOf(*pRecords, entry.strPath) : nullptr;
        if (pRecord != nullptr) {
            preset.pMadeAs = pRecord->Find(entry.strPath.substr(NameStart(entry.strPath)));
            if (preset.pMadeAs != nullptr) {
                preset.strMadeFrom = PathIn(FolderOf(entry.strPath), preset.pMadeAs->strSource);
            }
        }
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
    CBatchPlan::tagRULES rules;
    rules.bRecorded = pRecords != nullptr;
    const std::vector<std::vector<CBatchPlan::tagOUTPUT>> outputs =
        CBatchPlan::Decide(presets, rules, [&](std::size_t i, const tagPRODUCT_ROW& row) {
            CBatchPlan::tagPLACE place;
            place.strPath = presets[i].strSound + row.lpszExtension;
            place.status = status(place.strPath);
            place.strKey = place.strPath;
            if (const CDigest* pDigest = digestThere ? digestThere(place.strPath) : nullptr) {
                place.bDigestKnown = true;
                place.digest = *pDigest;
            }
            const COutputRecord* pRecord =
                pRecords != nullptr ? RecordOf(*pRecords, place.strPath) : nullptr;
            place.pRecorded = pRecord != nullptr
                                  ? pRecord->Find(place.strPath.substr(NameStart(place.strPath)))
                                  : nullptr;
            // The output lies beside its source: the record names the source by its name alone.
            const std::string& strSource = presets[i].strPath;
            if (place.pRecorded != nullptr &&
                place.pRecorded->source != presets[i].pSource->GetDigest()) {
                place.bFromSource =
                    place.pRecorded->strSource == strSource.substr(NameStart(strSource));
                place.strMadeFrom = PathIn(FolderOf(place.strPath), place.pRecorded->strSource);
            }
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
                // The tool's copy is said to be one only where its sound does not say so.
                if (!output.bCopy || !output.strText.empty()) {
                    planned.Add(Output(output, preset.strPath));
                }
            }
            item.Set("preset", Summary(preset.strPath, preset.pSource->GetPreset()))
                .Set("outputs", planned);
        }
        strDocument += (i == 0 ? "" : ",") + item.Dump();
    }
    return strDocument + "]";
}
