#include "InspectCommands.h"

#include "ExitStatus.h"
#include "OutputRecords.h"
#include "PresetSearch.h"
#include "ToolLines.h"

#include "frontend/MidiDataCheck.h"
#include "frontend/PresetDescription.h"
#include "frontend/PresetJson.h"
#include "frontend/PresetNames.h"
#include "frontend/PresetSource.h"
#include "frontend/PresetText.h"
#include "frontend/ProductTable.h"
#include "frontend/ToolError.h"

#include "conversion/ModuleCodes.h"
#include "platform/ToolHost.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {
constexpr int kJsonIndent = 2;
} // namespace

std::vector<std::string> FindPresetFiles(const std::vector<std::string>& inputs, int& nStatus) {
    std::vector<std::string> files;
    int nMacFiles = 0;
    int nMacFolders = 0;
    for (const std::string& strInput : inputs) {
        std::error_code error;
        if (!std::filesystem::is_directory(PathOf(strInput), error)) {
            if (CPresetNames::IsMacMetadataFile(TextOf(PathOf(strInput).filename()))) {
                ++nMacFiles;
            } else {
                files.push_back(strInput);
            }
            continue;
        }
        const CPresetSearch::tagRESULT found =
            CPresetSearch::Find(PathOf(strInput), std::filesystem::path(), nullptr);
        for (const std::string& strFailure : found.failures) {
            CToolLines::Fail(strFailure);
        }
        for (const std::string& strSkip : found.skips) {
            CToolLines::Fail(strSkip); // on standard error, which a JSON document does not take
        }
        if (found.files.empty() && found.failures.empty()) {
            CToolLines::Fail(
                CToolError(strInput, "no preset files were found in the folder", "").what());
        }
        nStatus = found.files.empty() || !found.failures.empty() ? kExitFailure : nStatus;
        for (const CPresetSearch::tagFOUND& file : found.files) {
            files.push_back(TextOf(found.FileOf(file)));
        }
        nMacFiles += found.nMacFiles;
        nMacFolders += found.nMacFolders;
    }
    const std::string strNote = CPresetNames::MacMetadataNote(nMacFiles, nMacFolders);
    if (!strNote.empty()) {
        CToolLines::Fail(strNote); // on standard error, with the skips
    }
    return files;
}

namespace {
// The original of a preset that the record of its folder names as the tool's own copy; empty
// for any other. What is wrong with a record is said on standard error.
std::string CopyOf(COutputRecords& records, const CPresetSource& source) {
    const std::string strFolder = TextOf(PathOf(source.GetPath()).parent_path());
    const std::string strOriginal =
        records.CopyOf(strFolder.empty() ? "." : strFolder, source.GetPath(), source.GetDigest());
    for (const std::string& strProblem : records.TakeProblems()) {
        CToolLines::Fail(strProblem);
    }
    return strOriginal;
}
} // namespace

int RunInfo(const std::vector<std::string>& inputs, bool bJson) {
    CJsonValue descriptions = CJsonValue::Array();
    int nStatus = kExitSuccess;
    bool bFirst = true;
    COutputRecords records;
    for (const std::string& strFile : FindPresetFiles(inputs, nStatus)) {
        CPresetSource source(strFile);
        try {
            source.Load();
        } catch (const CToolError& error) {
            nStatus = kExitFailure;
            if (bJson) {
                descriptions.Add(CPresetJson::DescribeFailure(strFile, error.WhatIsWrong()));
            } else {
                CToolLines::Fail(error.what());
            }
            continue;
        }
        const std::string strMadeFrom = CopyOf(records, source);
        if (bJson) {
            descriptions.Add(CPresetJson::Describe(strFile, source.GetPreset(), strMadeFrom));
        } else {
            std::printf(
                "%s%s", bFirst ? "" : "\n",
                CPresetDescription::ToText(strFile, source.GetPreset(), strMadeFrom).c_str());
            bFirst = false;
        }
    }
    if (bJson) {
        std::printf("%s\n", descriptions.Dump(kJsonIndent).c_str());
    }
    return nStatus;
}

int RunCheck(const std::vector<std::string>& inputs) {
    int nStatus = kExitSuccess;
    for (const std::string& strFile : FindPresetFiles(inputs, nStatus)) {
        CPresetSource source(strFile);
        std::vector<BYTE> bytes;
        try {
            bytes = source.LoadBytes();
        } catch (const CToolError& error) {
            nStatus = kExitFailure;
            CToolLines::Say(strFile + ": INVALID: " + error.WhatIsWrong());
            continue;
        }
        const CPreset& preset = source.GetPreset();
        CToolLines::Say(strFile + ": OK (" + CProductTable::Describe(preset.m_nProductId) +
                        " preset \"" + CPresetText::ToUtf8(preset.m_strName.GetString()) + "\", " +
                        CountText(preset.m_modules.GetSize(), "module") + ", " +
                        CountText(preset.m_modifiers.GetSize(), "modifier") + ")");
        const std::string strMismatch = CProductTable::EndingMismatch(strFile, preset.m_nProductId);
        if (!strMismatch.empty()) {
            CToolLines::Say(strFile + ": WARNING: " + strMismatch);
        }
        const std::string strNoMidi = CMidiDataCheck::WhyNot(bytes);
        if (!strNoMidi.empty()) {
            CToolLines::Say(strFile + ": WARNING: " + strNoMidi);
        }
    }
    return nStatus;
}

int RunExplain(const std::string& strSource, const std::vector<int>& targets, bool bAllTargets) {
    CPresetSource source(strSource);
    try {
        source.Load();
    } catch (const CToolError& error) {
        CToolLines::Fail(error.what());
        return kExitFailure;
    }
    COutputRecords records;
    const std::string strMadeFrom = CopyOf(records, source);
    if (!strMadeFrom.empty()) {
        CToolLines::Fail(CToolError(strSource,
                                    CPresetDescription::CopyText(strMadeFrom) + "; explain " +
                                        strMadeFrom + " for what converting the original changes",
                                    "")
                             .what());
        return kExitFailure;
    }
    const CPreset& preset = source.GetPreset();
    const std::vector<int> products =
        bAllTargets ? CProductTable::OthersThan(preset.m_nProductId) : targets;
    int nStatus = kExitSuccess;
    for (int nProduct : products) {
        CToolLines::Say(strSource + ": " + CProductTable::Describe(preset.m_nProductId) + " to " +
                        CProductTable::Describe(nProduct));
        try {
            const CConversionVerdict verdict = source.AskVerdict(nProduct);
            if (!verdict.Converts()) {
                CToolLines::Say("  does not convert: " + verdict.Describe(preset));
                continue;
            }
            for (const std::string& strLine : source.Explain(nProduct)) {
                CToolLines::Say("  " + strLine);
            }
        } catch (const CToolError& error) {
            CToolLines::Fail(error.what());
            nStatus = kExitFailure;
        }
    }
    return nStatus;
}
