#include "WebConverter.h"

#include "JsonText.h"

#include "frontend/BatchPlan.h"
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
    return CJsonText::Object({{"error", CJsonText::String(strError)}});
}

std::string Output(const CBatchPlan::tagOUTPUT& output) {
    const bool bWritten = output.nStatus == CBatchPlan::kWritten;
    const char* lpszStatus = bWritten                                 ? "written"
                             : output.nStatus == CBatchPlan::kSkipped ? "skipped"
                                                                      : "failed";
    const std::string strText =
        bWritten ? "for " + CProductTable::Describe(output.nProduct) : output.strText;
    return CJsonText::Object({{"path", CJsonText::String(output.place.strPath)},
                              {"product", CJsonText::Number(output.nProduct)},
                              {"status", CJsonText::String(lpszStatus)},
                              {"text", CJsonText::String(strText)}});
}

std::string Summary(const CPreset& preset) {
    return CJsonText::Object(
        {{"name", CJsonText::String(CPresetText::ToUtf8(preset.m_strName.GetString()))},
         {"product", CJsonText::Number(preset.m_nProductId)},
         {"modules", CJsonText::Number(preset.m_modules.GetSize())},
         {"modifiers", CJsonText::Number(preset.m_modifiers.GetSize())}});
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
    std::vector<std::string> products;
    for (const tagPRODUCT_ROW& row : CProductTable::InProductOrder()) {
        products.push_back(CJsonText::Object(
            {{"id", CJsonText::Number(row.nProduct)},
             {"extension", CJsonText::String(row.lpszExtension)},
             {"text", CJsonText::String(CProductTable::Describe(row.nProduct))}}));
    }
    return CJsonText::Array(products);
}

std::string CWebConverter::Version() {
    return CJsonText::String(PRESETCONV_VERSION);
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
    std::vector<std::string> items;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const CBatchPlan::tagPRESET& preset = presets[i];
        CJsonText::Members members = {{"path", CJsonText::String(preset.strPath)}};
        if (!targetErrors[i].empty()) {
            members.emplace_back("error", CJsonText::String(targetErrors[i]));
        } else if (preset.pSource == nullptr) {
            members.emplace_back("error", CJsonText::String(Read(preset.strPath).strError));
        } else {
            std::vector<std::string> planned;
            for (const CBatchPlan::tagOUTPUT& output : outputs[i]) {
                planned.push_back(Output(output));
            }
            members.emplace_back("preset", Summary(preset.pSource->GetPreset()));
            members.emplace_back("outputs", CJsonText::Array(planned));
        }
        items.push_back(CJsonText::Object(members));
    }
    return CJsonText::Array(items);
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
    output.place.strPath = strDestination;
    CFile::GetStatus(strDestination.c_str(), output.place.status);
    CBatchPlan::Write(*read.pSource, output, true, false);
    return Output(output);
}

void CWebConverter::Forget(const std::string& strSource) {
    ReadPresets().erase(strSource);
}

std::string CWebConverter::Describe(const std::string& strSource) {
    const tagREAD& read = Read(strSource);
    if (read.pSource == nullptr) {
        return Failure(read.strError);
    }
    return CJsonText::Object({{"text", CJsonText::String(CPresetDescription::ToText(
                                           strSource, read.pSource->GetPreset()))}});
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
            return CJsonText::Object(
                {{"lines", CJsonText::StringArray(
                               {"does not convert: " + verdict.Describe(source.GetPreset())})}});
        }
        return CJsonText::Object({{"lines", CJsonText::StringArray(source.Explain(nProduct))}});
    } catch (const CToolError& error) {
        return Failure(error.WhatIsWrong());
    }
}

std::string CWebConverter::ListFiles(const std::string& strFolder) {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(strFolder, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            files.push_back(it->path().lexically_relative(strFolder).string());
        }
    }
    return CJsonText::StringArray(files);
}
