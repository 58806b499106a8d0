#include "WebConverter.h"

#include "ConversionExplanation.h"
#include "PresetDescription.h"
#include "PresetSource.h"
#include "ProductTable.h"
#include "ToolError.h"

#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/MemoryException.h"

#include <new>

using json = nlohmann::ordered_json;

namespace {
// Names are a preset's bytes, which need not be UTF-8; the page shows a replacement character.
std::string Dump(const json& document) {
    return document.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Failure(const CToolError& error) {
    return {{"file", error.GetFile()}, {"error", error.WhatIsWrong()}};
}

json Output(const std::string& strPath, int nProduct, const char* lpszStatus,
            const std::string& strText) {
    return {{"path", strPath}, {"product", nProduct}, {"status", lpszStatus}, {"text", strText}};
}

json ConvertTo(const CPresetSource& source, const std::string& strDestination) {
    const tagPRODUCT_ROW* pRow = CProductTable::FindByEnding(strDestination);
    if (pRow == nullptr) {
        return Output(strDestination, 0, "skipped", "its ending names no product");
    }
    // One status query tells whether it is the source and serves the writer.
    CPathStatus status;
    CFile::GetStatus(strDestination.c_str(), status);
    if (source.IsSourceFile(status)) {
        return Output(strDestination, pRow->nProduct, "skipped", "it is the source preset itself");
    }
    try {
        const CConversionVerdict verdict = source.AskVerdict(pRow->nProduct);
        if (!verdict.Converts()) {
            return Output(strDestination, pRow->nProduct, "skipped",
                          verdict.Describe(source.GetPreset()));
        }
        source.WriteConvertedCopy(pRow->nProduct, status);
    } catch (const CToolError& error) {
        return Output(strDestination, pRow->nProduct, "failed", error.WhatIsWrong());
    }
    return Output(strDestination, pRow->nProduct, "written",
                  "for " + CProductTable::Describe(pRow->nProduct));
}
} // namespace

std::string CWebConverter::Describe(const std::string& strPath) {
    CPresetSource source(strPath);
    try {
        source.Load();
    } catch (const CToolError& error) {
        return Dump(CPresetDescription::DescribeFailure(strPath, error.WhatIsWrong()));
    }
    json description = CPresetDescription::Describe(strPath, source.GetPreset());
    description["text"] = CPresetDescription::ToText(description);
    return Dump(description);
}

std::string CWebConverter::Convert(const std::string& strSource,
                                   const std::vector<std::string>& destinations) {
    CPresetSource source(strSource);
    try {
        source.Load();
    } catch (const CToolError& error) {
        return Dump(Failure(error));
    }
    json outputs = json::array();
    for (const std::string& strDestination : destinations) {
        outputs.push_back(ConvertTo(source, strDestination));
    }
    return Dump({{"outputs", std::move(outputs)}});
}

std::string CWebConverter::Explain(const std::string& strSource, int nProduct) {
    CPresetSource source(strSource);
    try {
        source.Load();
        const CConversionVerdict verdict = source.AskVerdict(nProduct);
        if (!verdict.Converts()) {
            return Dump({{"lines", {"does not convert: " + verdict.Describe(source.GetPreset())}}});
        }
    } catch (const CToolError& error) {
        return Dump(Failure(error));
    }
    const std::string strProblem =
        "converting it to " + CProductTable::Describe(nProduct) + " failed";
    try {
        return Dump({{"lines", CConversionExplanation(source.GetPreset(), nProduct).GetLines()}});
    } catch (CException* e) {
        return Dump(Failure(CToolError::FromException(strSource, strProblem, e)));
    } catch (const std::bad_alloc&) {
        return Dump(Failure(
            CToolError::FromException(strSource, strProblem, &CMemoryException::Instance())));
    }
}
