#include "ApiPreset.h"

#include "ApiFailure.h"

#include "frontend/ConversionExplanation.h"
#include "frontend/ConversionVerdict.h"
#include "frontend/PresetDescription.h"

#include "PresetConversionServerApp.h"
#include "platform/CaughtFailure.h"
#include "sysex/SysExFile.h"

#include <utility>

namespace {
using CPresetFile = CSysExFile<CQuarnSysExMsg>;

// Where message nIndex (from 0) starts in the bytes: after the end byte of each before it.
std::size_t MessageStart(const BYTE* pBytes, std::size_t nSize, int nIndex) {
    std::size_t nOffset = 0;
    for (int nEnds = 0; nEnds < nIndex && nOffset < nSize; ++nOffset) {
        nEnds += pBytes[nOffset] == CSysExMsg::kEnd ? 1 : 0;
    }
    return nOffset;
}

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
    const BYTE* pData = static_cast<const BYTE*>(pBytes);
    CPresetFile file;
    bool bSplit = false;
    try {
        file.LoadBytes(pData, nSize, m_strName.c_str());
        bSplit = true;
        m_preset.ReadSysEx(file);
    } catch (...) {
        CException* e = CaughtFailure();
        const int nCode = CPresetConversionServerApp::ResultOfReading(e);
        const std::string strText = TakeErrorText(e, CException::kNoTextReport).GetString();
        const int nMessages = file.m_messages.GetSize();
        if (bSplit && nMessages != CPreset::kMessageCount) {
            throw CApiFailure(nCode, strText); // the count is wrong, no one message
        }
        // Splitting the bytes failed at the message after the last whole one; the preset's
        // content, at the message being read.
        const int nMessage = bSplit ? file.m_nCurrent : nMessages;
        throw CApiFailure(nCode, strText, nMessage + 1, MessageStart(pData, nSize, nMessage));
    }
}

std::string CApiPreset::DescribeText() const {
    return Converting([&] { return CPresetDescription::ToText(m_strName, m_preset); });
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
    return Converting([&] {
        CPreset copy(m_preset);
        copy.Convert(nProduct);
        // The file is never opened: its messages are the bytes a converted copy's file holds.
        CPresetFile file;
        copy.WriteSysEx(file);
        if (file.m_bDirty) {
            file.CommitBuffer();
        }
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < file.m_messages.GetSize(); ++i) {
            const CByteArray& message = *file.m_messages.GetAt(i)->m_pBytes;
            bytes.insert(bytes.end(), message.GetData(), message.GetData() + message.GetSize());
        }
        return bytes;
    });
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
