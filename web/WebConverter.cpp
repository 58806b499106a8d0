#include "WebConverter.h"

#include "frontend/BatchPlan.h"
#include "frontend/JsonValue.h"
#include "frontend/PresetDescription.h"
#include "frontend/PresetSource.h"
#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"
#include "frontend/ToolError.h"

#include "platform/File.h"

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {
// A preset of the page as read once: the source, or why it cannot be read.
struct tagREAD {
    std::unique_ptr<CPresetSource> pSource;
    std::string strError;
};

std::map<std::string, tagREAD>& ReadPresets() {
    static std::map<std::string, tagREAD> presets;
    return presets;
}

// The next plan's presets and the products asked of each.
std::vector<std::pair<std::string, std::string>>& Planned() {
    static std::vector<std::pair<std::string, std::string>> planned;
    return planned;
}

const tagREAD& Read(const std::string& strSource) {
    tagREAD& read = ReadPresets()[strSource];
    if (read.pSource == nullptr && read.strError.empty()) {
        auto pSource = std::make_unique<CPresetSource>(strSource);
        try {
            pSource->Load();
            read.pSource = std::move(pSource);
        } catch (const CToolError& error) {
            read.strError = error.WhatIsWrong();
        }
    }
    return read;
}

std::string Failure(const std::string& strError) {
    return CJsonValue::Object().Set("error", strError).Dump();
}

CJsonValue Output(const CBatchPlan::tagOUTPUT& output) {
    const bool bWritten = output.nStatus == CBatchPlan::kWritten;
    const char* lpszStatus = bWritten                                 ? "written"
                             : output.nStatus == CBatchPlan::kSkipped ? "skipped"
                                                                      : "failed";
    const std::string strText =
        bWritten ? "for " + CProductTable::Describe(output.nProduct) : output.strText;
    return CJsonValue::Object()
        .Set("path", output.strPath)
        .Set("product", output.nProduct)
        .Set("status", lpszStatus)
        .Set("text", strText);
}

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

std::string Lines(const std::vector<std::string>& lines) {
    CJsonValue list = CJsonValue::Array();
    for (const std::string& strLine : lines) {
        list.Add(strLine);
    }
    return CJsonValue::Object().Set("lines", list).Dump();
}

// The page's folder and stem of a path, as it names the preset's outputs: "pad/Pad".
std::string SoundOf(const std::string& strPath) {
    const std::size_t nSlash = strPath.rfind('/');
    const std::size_t nName = nSlash == std::string::npos ? 0 : nSlash + 1;
    const std::size_t nDot = strPath.rfind('.');
    return nDot == std::string::npos || nDot <= nName ? strPath : strPath.substr(0, nDot);
}
} // namespace

std::string CWebConverter::Products() {
    CJsonValue products = CJsonValue::Array();
    for (const tagPRODUCT_ROW& row : CProductTable::InProductOrder()) {
        products.Add(CJsonValue::Object()
                         .Set("id", row.nProduct)
                         .Set("extension", row.lpszExtension)
                         .Set("text", CProductTable::Describe(row.nProduct)));
    }
    return products.Dump();
}

std::string CWebConverter::Version() {
    return CJsonValue(PRESETCONV_VERSION).Dump();
}

void CWebConverter::PlanClear() {
    Planned().clear();
}

void CWebConverter::PlanAdd(const std::string& strSource, const std::string& strTargets) {
    Planned().emplace_back(strSource, strTargets);
}

std::string CWebConverter::Plan() {
    std::vector<CBatchPlan::tagPRESET> presets;
    std::vector<std::string> targetErrors(Planned().size());
    for (std::size_t i = 0; i < Planned().size(); ++i) {
        const auto& [strSource, strTargets] = Planned()[i];
        CBatchPlan::tagPRESET preset;
        preset.strPath = strSource;
        preset.strKey = strSource;
        preset.strSound = SoundOf(strSource);
        preset.pSource = Read(strSource).pSource.get();
        try {
            if (!strTargets.empty()) {
                preset.targets = CProductTable::ParseList(strTargets, preset.bAllTargets);
            }
        } catch (const std::invalid_argument& error) {
            targetErrors[i] = error.what();
            preset.pSource = nullptr;
        }
        presets.push_back(std::move(preset));
    }
    // Every output beside its source, where the page's presets are all there is.
    const std::vector<std::vector<CBatchPlan::tagOUTPUT>> outputs =
        CBatchPlan::Decide(presets, false, [&](std::size_t i, const tagPRODUCT_ROW& row) {
            CBatchPlan::tagPLACE place;
            place.strPath = presets[i].strSound + row.lpszExtension;
            CFile::GetStatus(place.strPath.c_str(), place.status);
            place.strKey = place.strPath;
            return place;
        });
    CJsonValue items = CJsonValue::Array();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const CBatchPlan::tagPRESET& preset = presets[i];
        CJsonValue item = CJsonValue::Object().Set("path", preset.strPath);
        if (!targetErrors[i].empty()) {
            item.Set("error", targetErrors[i]);
        } else if (preset.pSource == nullptr) {
            item.Set("error", Read(preset.strPath).strError);
        } else {
            CJsonValue planned = CJsonValue::Array();
            for (const CBatchPlan::tagOUTPUT& output : outputs[i]) {
                planned.Add(Output(output));
            }
            item.Set("preset", Summary(preset.strPath, preset.pSource->GetPreset()))
                .Set("outputs", planned);
        }
        items.Add(item);
    }
    return items.Dump();
}

std::string CWebConverter::Write(const std::string& strSource, int nProduct,
                                 const std::string& strDestination) {
    const tagREAD& read = Read(strSource);
    if (read.pSource == nullptr) {
        return Failure(read.strError);
    }
    CBatchPlan::tagOUTPUT output;
    output.nProduct = nProduct;
    output.nStatus = CBatchPlan::kWritten;
    output.strPath = strDestination;
    CFile::GetStatus(strDestination.c_str(), output.status);
    CBatchPlan::Write(*read.pSource, output, true, false);
    return Output(output).Dump();
}

void CWebConverter::Forget(const std::string& strSource) {
    ReadPresets().erase(strSource);
}

std::string CWebConverter::Describe(const std::string& strSource) {
    const tagREAD& read = Read(strSource);
    if (read.pSource == nullptr) {
        return Failure(read.strError);
    }
    return CJsonValue::Object()
        .Set("text", CPresetDescription::ToText(strSource, read.pSource->GetPreset()))
        .Dump();
}

std::string CWebConverter::Explain(const std::string& strSource, int nProduct) {
    const tagREAD& read = Read(strSource);
    if (read.pSource == nullptr) {
        return Failure(read.strError);
    }
    const CPresetSource& source = *read.pSource;
    try {
        const CConversionVerdict verdict = source.AskVerdict(nProduct);
        if (!verdict.Converts()) {
            return Lines({"does not convert: " + verdict.Describe(source.GetPreset())});
        }
        return Lines(source.Explain(nProduct));
    } catch (const CToolError& error) {
        return Failure(error.WhatIsWrong());
    }
}

std::string CWebConverter::ListFiles(const std::string& strFolder) {
    CJsonValue files = CJsonValue::Array();
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(strFolder, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            files.Add(it->path().lexically_relative(strFolder).string());
        }
    }
    return files.Dump();
}
