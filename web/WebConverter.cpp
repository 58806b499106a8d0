/*
 * Answers the page's requests as JSON text, keeping two lists between calls: presets already read,
 * by path, and the entries of the next plan. Plan, Write, Describe and Explain go through Read,
 * which loads a preset on first use and afterwards returns the same source or error. When the file
 * at a path is replaced, Forget must come before the next request for it, or the old content is
 * used.
 */
#include "WebConverter.h"

#include "frontend/BatchPlan.h"
#include "frontend/JsonValue.h"
#include "frontend/PlanDocument.h"
#include "frontend/PresetDescription.h"
#include "frontend/PresetSource.h"
#include "frontend/ProductTable.h"
#include "frontend/ToolError.h"

#include "platform/File.h"

#include <filesystem>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {
// A preset of the page as read once: the source, or why it cannot be read.
struct tagREAD {
    // Null until Load succeeds; after a failed one strError holds the reason instead.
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
    // Indexing adds an empty record for a new path; having neither source nor error is the sign
    // that nothing has been loaded yet.
    tagREAD& read = ReadPresets()[strSource];
    if (read.pSource == nullptr && read.strError.empty()) {
        auto pSource = std::make_unique<CPresetSource>(strSource);
        try {
            pSource->Load();
            // Reached only if Load did not throw, so a half-loaded source is never kept.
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

std::string Lines(const std::vector<std::string>& lines) {
    CJsonValue list = CJsonValue::Array();
    for (const std::string& strLine : lines) {
        list.Add(strLine);
    }
    return CJsonValue::Object().Set("lines", list).Dump();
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

// Plan leaves the list as it is, so without this call the next plan would include the earlier
// entries again.
void CWebConverter::PlanClear() {
    Planned().clear();
}

void CWebConverter::PlanAdd(const std::string& strSource, const std::string& strTargets) {
    Planned().emplace_back(strSource, strTargets);
}

std::string CWebConverter::Plan() {
    std::vector<CPlanDocument::tagENTRY> entries;
    for (const auto& [strSource, strTargets] : Planned()) {
        const tagREAD& read = Read(strSource);
        // The entry borrows the source from the map of presets read. Later Reads in this loop may
        // add records, but std::map keeps existing ones in place, so the pointer holds.
        entries.push_back({strSource, read.pSource.get(), read.strError, strTargets});
    }
    // Every output beside its source, where the page's presets are all there is.
    return CPlanDocument::Make(entries, [](const std::string& strPath) {
        CPathStatus status;
        CFile::GetStatus(strPath.c_str(), status);
        return status;
    });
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
    // The destination is looked up now, as it may have changed since a plan was made.
    CFile::GetStatus(strDestination.c_str(), output.status);
    CBatchPlan::Write(*read.pSource, output, true, false);
    return CPlanDocument::Output(output).Dump();
}

// A remembered error goes too, so a corrected file is read afresh; a path never read is simply
// ignored. References to the record and its source end here.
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
        // A refused conversion is still an answer, given as one line, not an error object.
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
    // With the error_code overloads, a missing folder or a failed step ends the loop without
    // throwing, and the files found so far are returned: for a missing folder, an empty array.
    for (std::filesystem::recursive_directory_iterator it(strFolder, error), end;
         !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) {
            // For the folder out, the file out/a/b.syx is listed as a/b.syx.
            files.Add(it->path().lexically_relative(strFolder).string());
        }
    }
    return files.Dump();
}
