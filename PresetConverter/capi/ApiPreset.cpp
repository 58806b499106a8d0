#include "ApiPreset.h"

#include "ApiFailure.h"

#include "frontend/ConversionDocument.h"
#include "frontend/ConversionExplanation.h"
#include "frontend/ConversionPicture.h"
#include "frontend/ConversionVerdict.h"
#include "frontend/PresetBytes.h"
#include "frontend/PresetDescription.h"
#include "frontend/PresetJson.h"
#include "frontend/PresetText.h"
#include "frontend/ToolError.h"

#include "PresetConversionServerApp.h"
#include "platform/CaughtFailure.h"

#include <utility>

namespace {
// Runs the work; a failure of the system's comes out with the code of a failure to convert,
// told as tell(failure) gives it.
template <class TWork, class TTell> auto Converting(TWork work, TTell tell) -> decltype(work()) {
    try {
        return work();
    } catch (...) {
        CApiFailure failure = CApiFailure::FromCaught(PRESETCONV_E_OTHER);
        failure.SetTold(tell(failure));
        throw failure;
    }
}

// A failure the tool has no words of its own for, as it shows it.
std::string Shown(const CApiFailure& failure) {
    return CPresetText::Shown(failure.GetToolDetail());
}

// What the tool's own call, run again on a failure, tells of it; the failure's own text shown
// when that call does not fail.
template <class TCall> std::string ToldBy(const CApiFailure& failure, TCall call) {
    try {
        call();
    } catch (const CToolError& error) {
        return CPresetText::Shown(error.WhatIsWrong());
    }
    return Shown(failure);
}
} // namespace

CApiPreset::CApiPreset(const void* pBytes, std::size_t nSize, std::string strName)
    : m_source(std::move(strName)) {
    const auto* pData = static_cast<const BYTE*>(pBytes);
    try {
        m_source.Load(pData, nSize, CFileIdentity{});
    } catch (const CToolError& error) {
        // Read again as ConvertPreset reads it, for its code, its text and where it stopped.
        CPreset preset;
        CPresetBytes::tagPLACE place;
        try {
            CPresetBytes::Read(pData, nSize, GetName().c_str(), preset, place);
        } catch (...) {
            CException* e = CaughtFailure();
            CApiFailure failure = CApiFailure::FromException(
                e, CPresetConversionServerApp::ResultOfReading(e), place.nMessage, place.nOffset);
            failure.SetTold(CPresetText::Shown(error.WhatIsWrong()));
            throw failure;
        }
        // Read the second time: what failed the first (memory) is no longer there to tell.
        CApiFailure failure(PRESETCONV_E_OTHER, error.GetDetail());
        failure.SetTold(CPresetText::Shown(error.WhatIsWrong()));
        throw failure;
    }
}

std::string CApiPreset::DescribeText() const {
    return Converting([&] { return CPresetDescription::ToText(GetName(), GetPreset()); }, Shown);
}

std::string CApiPreset::DescribeJson() const {
    return Converting([&] { return CPresetJson::Describe(GetName(), GetPreset()).Dump(); }, Shown);
}

void CApiPreset::RequireRulesConvert(int nProduct) const {
    const CConversionVerdict verdict =
        Converting([&] { return CConversionVerdict::Ask(GetPreset(), nProduct); },
                   [&](const CApiFailure& failure) {
                       return ToldBy(failure, [&] { m_source.AskVerdict(nProduct); });
                   });
    if (!verdict.Converts()) {
        CApiFailure failure(PRESETCONV_E_REFUSED, verdict.Describe(GetPreset()));
        // As `presetconv explain` tells a preset that does not convert.
        failure.SetTold("does not convert: " + failure.GetText());
        throw failure;
    }
}

template <class TWork>
auto CApiPreset::ConvertingCopy(int nProduct, TWork work) const -> decltype(work()) {
    return Converting(work, [&](const CApiFailure& failure) {
        return CPresetText::Shown(CToolError(GetName(),
                                             CPresetSource::ConvertingProblem(GetName(), nProduct),
                                             failure.GetToolDetail())
                                      .WhatIsWrong());
    });
}

void CApiPreset::RequireConverts(int nProduct) const {
    RequireRulesConvert(nProduct);
    ConvertingCopy(nProduct, [&] { (void)CPresetBytes::ConvertedFile(GetPreset(), nProduct); });
}

std::vector<std::uint8_t> CApiPreset::Convert(int nProduct) const {
    RequireRulesConvert(nProduct);
    return ConvertingCopy(nProduct,
                          [&] { return CPresetBytes::ConvertedFile(GetPreset(), nProduct); });
}

std::string CApiPreset::Explain(int nProduct, int nForm) const {
    RequireRulesConvert(nProduct);
    return Converting(
        [&] {
            const CConversionExplanation explanation(GetPreset(), nProduct);
            if (nForm == PRESETCONV_JSON) {
                return CConversionDocument::Make(explanation.GetChanges()).Dump();
            }
            if (nForm == PRESETCONV_SVG) {
                return CConversionPicture::Draw(explanation.GetChanges());
            }
            std::string strText;
            for (const std::string& strLine : explanation.GetLines()) {
                strText += strLine + "\n";
            }
            return strText;
        },
        [&](const CApiFailure& failure) {
            return ToldBy(failure, [&] { m_source.Explain(nProduct); });
        });
}
