#include "ApiPreset.h"

#include "ApiFailure.h"

#include "frontend/ConversionExplanation.h"
#include "frontend/ConversionVerdict.h"
#include "frontend/PresetBytes.h"
#include "frontend/PresetDescription.h"
#include "frontend/PresetJson.h"

#include "PresetConversionServerApp.h"
#include "platform/CaughtFailure.h"

#include <utility>

namespace {
// Runs the work; a failure of the system's comes out with the code of a failure to convert.
template <class TWork> auto Converting(TWork work) -> decltype(work()) {
    try {
        return work();
    } catch (...) {
        throw CApiFailure::FromCaught(PRESETCONV_E_OTHER);
    }
}
} // namespace

CApiPreset::CApiPreset(const void* pBytes, std::size_t nSize, std::string strName)
    : m_strName(std::move(strName)) {
    CPresetBytes::tagPLACE place;
    try {
        CPresetBytes::Read(static_cast<const BYTE*>(pBytes), nSize, m_strName.c_str(), m_preset,
                           place);
    } catch (...) {
        CException* e = CaughtFailure();
        throw CApiFailure::FromException(e, CPresetConversionServerApp::ResultOfReading(e),
                                         place.nMessage, place.nOffset);
    }
}

std::string CApiPreset::DescribeText() const {
    return Converting([&] { return CPresetDescription::ToText(m_strName, m_preset); });
}

std::string CApiPreset::DescribeJson() const {
    return Converting([&] { return CPresetJson::Describe(m_strName, m_preset).Dump(); });
}

void CApiPreset::RequireConverts(int nProduct) const {
    const CConversionVerdict verdict =
        Converting([&] { return CConversionVerdict::Ask(m_preset, nProduct); });
    if (!verdict.Converts()) {
        throw CApiFailure(PRESETCONV_E_REFUSED, verdict.Describe(m_preset));
    }
}

std::vector<std::uint8_t> CApiPreset::Convert(int nProduct) const {
    RequireConverts(nProduct);
    return Converting([&] { return CPresetBytes::ConvertedFile(m_preset, nProduct); });
}

std::string CApiPreset::Explain(int nProduct) const {
    RequireConverts(nProduct);
    return Converting([&] {
        const CConversionExplanation explanation(m_preset, nProduct);
        std::string strText;
        for (const std::string& strLine : explanation.GetLines()) {
            strText += strLine + "\n";
        }
        return strText;
    });
}
