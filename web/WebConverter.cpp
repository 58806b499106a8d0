#include "WebConverter.h"

#include "JsonText.h"

#include "frontend/ConversionExplanation.h"
#include "frontend/PresetDescription.h"
#include "frontend/PresetSource.h"
#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"
#include "frontend/ToolError.h"

#include "platform/File.h"

#include <algorithm>
#include <filesystem>

namespace {
std::string Failure(const CToolError& error) {
    return CJsonText::Object({{"error", CJsonText::String(error.WhatIsWrong())}});
}

std::string Output(const std::string& strPath, int nProduct, const char* lpszStatus,
                   const std::string& strText) {
    return CJsonText::Object({{"path", CJsonText::String(strPath)},
                              {"product", CJsonText::Number(nProduct)},
                              {"status", CJsonText::String(lpszStatus)},
                              {"text", CJsonText::String(strText)}});
}

std::string ConvertTo(const CPresetSource& source, int nProduct,
                      const std::string& strDestination) {
    // One status query tells whether it is the source and serves the writer.
    CPathStatus status;
    CFile::GetStatus(strDestination.c_str(), status);
    if (source.IsSourceFile(status)) {
        return Output(strDestination, nProduct, "skipped", "it is the source preset itself");
    }
    try {
        const CConversionVerdict verdict = source.AskVerdict(nProduct);
        if (!verdict.Converts()) {
            return Output(strDestination, nProduct, "skipped",
                          verdict.Describe(source.GetPreset()));
        }
        source.WriteConvertedCopy(nProduct, status);
    } catch (const CToolError& error) {
        return Output(strDestination, nProduct, "failed", error.WhatIsWrong());
    }
    return Output(strDestination, nProduct, "written", "for " + CProductTable::Describe(nProduct));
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

std::string CWebConverter::Convert(const std::string& strSource, const std::string& strOutputStem,
                                   const std::string& strTargets) {
    CPresetSource source(strSource);
    try {
        source.Load();
    } catch (const CToolError& error) {
        return Failure(error);
    }
    const CPreset& preset = source.GetPreset();
    bool bAll = false;
    std::vector<int> targets;
    if (!strTargets.empty()) {
        targets = CProductTable::ParseList(strTargets, bAll);
    }
    std::vector<std::string> outputs;
    for (const tagPRODUCT_ROW& row : CProductTable::InProductOrder()) {
        const bool bTarget =
            bAll ? row.nProduct != preset.m_nProductId
                 : std::find(targets.begin(), targets.end(), row.nProduct) != targets.end();
        if (bTarget) {
            outputs.push_back(ConvertTo(source, row.nProduct, strOutputStem + row.lpszExtension));
        }
    }
    const std::string strSummary = CJsonText::Object(
        {{"name", CJsonText::String(CPresetText::ToUtf8(preset.m_strName.GetString()))},
         {"product", CJsonText::Number(preset.m_nProductId)},
         {"modules", CJsonText::Number(preset.m_modules.GetSize())},
         {"modifiers", CJsonText::Number(preset.m_modifiers.GetSize())}});
    return CJsonText::Object({{"preset", strSummary}, {"outputs", CJsonText::Array(outputs)}});
}

std::string CWebConverter::Describe(const std::string& strSource) {
    CPresetSource source(strSource);
    try {
        source.Load();
    } catch (const CToolError& error) {
        return Failure(error);
    }
    return CJsonText::Object(
        {{"text", CJsonText::String(CPresetDescription::ToText(strSource, source.GetPreset()))}});
}

std::string CWebConverter::Explain(const std::string& strSource, int nProduct) {
    CPresetSource source(strSource);
    try {
        source.Load();
        const CConversionVerdict verdict = source.AskVerdict(nProduct);
        if (!verdict.Converts()) {
            return CJsonText::Object(
                {{"lines", CJsonText::StringArray(
                               {"does not convert: " + verdict.Describe(source.GetPreset())})}});
        }
        const std::vector<std::string> lines = CToolError::Translate(
            strSource, "converting it to " + CProductTable::Describe(nProduct) + " failed",
            [&] { return CConversionExplanation(source.GetPreset(), nProduct).GetLines(); });
        return CJsonText::Object({{"lines", CJsonText::StringArray(lines)}});
    } catch (const CToolError& error) {
        return Failure(error);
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
