#include "InspectCommands.h"

#include "ExitStatus.h"

#include "frontend/PresetDescription.h"
#include "frontend/PresetJson.h"
#include "frontend/PresetSource.h"
#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"
#include "frontend/ToolError.h"

#include <cstdio>

namespace {
constexpr int kJsonIndent = 2;

void Fail(const std::string& strText) {
    std::fflush(stdout);
    std::fprintf(stderr, "presetconv: %s\n", strText.c_str());
}
} // namespace

int RunInfo(const std::vector<std::string>& files, bool bJson) {
    CJsonValue descriptions = CJsonValue::Array();
    int nStatus = kExitSuccess;
    bool bFirst = true;
    for (const std::string& strFile : files) {
        CPresetSource source(strFile);
        try {
            source.Load();
        } catch (const CToolError& error) {
            nStatus = kExitFailure;
            if (bJson) {
                descriptions.Add(CPresetJson::DescribeFailure(strFile, error.WhatIsWrong()));
            } else {
                Fail(error.what());
            }
            continue;
        }
        if (bJson) {
            descriptions.Add(CPresetJson::Describe(strFile, source.GetPreset()));
        } else {
            std::printf("%s%s", bFirst ? "" : "\n",
                        CPresetDescription::ToText(strFile, source.GetPreset()).c_str());
            bFirst = false;
        }
    }
    if (bJson) {
        std::printf("%s\n", descriptions.Dump(kJsonIndent).c_str());
    }
    return nStatus;
}

int RunCheck(const std::vector<std::string>& files) {
    int nStatus = kExitSuccess;
    for (const std::string& strFile : files) {
        CPresetSource source(strFile);
        try {
            source.Load();
        } catch (const CToolError& error) {
            nStatus = kExitFailure;
            std::printf("%s: INVALID: %s\n", strFile.c_str(), error.WhatIsWrong().c_str());
            continue;
        }
        const CPreset& preset = source.GetPreset();
        std::printf("%s: OK (%s preset \"%s\", %d modules, %d modifiers)\n", strFile.c_str(),
                    CProductTable::Describe(preset.m_nProductId).c_str(),
                    CPresetText::ToUtf8(preset.m_strName.GetString()).c_str(),
                    preset.m_modules.GetSize(), preset.m_modifiers.GetSize());
        const tagPRODUCT_ROW* pRow = CProductTable::FindByEnding(strFile);
        if (pRow != nullptr && pRow->nProduct != preset.m_nProductId) {
            std::printf("%s: WARNING: its ending names %s, but it holds a %s preset\n",
                        strFile.c_str(), CProductTable::Describe(pRow->nProduct).c_str(),
                        CProductTable::Describe(preset.m_nProductId).c_str());
        }
    }
    return nStatus;
}

int RunExplain(const std::string& strSource, const std::vector<int>& targets, bool bAllTargets) {
    CPresetSource source(strSource);
    try {
        source.Load();
    } catch (const CToolError& error) {
        Fail(error.what());
        return kExitFailure;
    }
    const CPreset& preset = source.GetPreset();
    const std::vector<int> products =
        bAllTargets ? CProductTable::OthersThan(preset.m_nProductId) : targets;
    int nStatus = kExitSuccess;
    for (int nProduct : products) {
        std::printf("%s: %s to %s\n", strSource.c_str(),
                    CProductTable::Describe(preset.m_nProductId).c_str(),
                    CProductTable::Describe(nProduct).c_str());
        try {
            const CConversionVerdict verdict = source.AskVerdict(nProduct);
            if (!verdict.Converts()) {
                std::printf("  does not convert: %s\n", verdict.Describe(preset).c_str());
                continue;
            }
            for (const std::string& strLine : source.Explain(nProduct)) {
                std::printf("  %s\n", strLine.c_str());
            }
        } catch (const CToolError& error) {
            Fail(error.what());
            nStatus = kExitFailure;
        }
    }
    return nStatus;
}
