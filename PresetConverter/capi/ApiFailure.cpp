#include "ApiFailure.h"

#include "HandedOut.h"

#include "platform/CaughtFailure.h"

#include <cstring>
#include <utility>

CApiFailure::CApiFailure(int nCode, std::string strText, int nMessage, std::size_t nOffset)
    : m_nCode(nCode), m_strText(std::move(strText)), m_nMessage(nMessage), m_nOffset(nOffset) {}

CApiFailure CApiFailure::FromCaught(int nCode) {
    return CApiFailure(nCode,
                       TakeErrorText(CaughtFailure(), CException::kNoTextReport).GetString());
}

int CApiFailure::HandOut(presetconv_error** ppError) const noexcept {
    if (ppError == nullptr) {
        return m_nCode;
    }
    try {
        // The text lives in the same block, after the record.
        auto* pError = static_cast<presetconv_error*>(
            CHandedOut::Allocate(sizeof(presetconv_error) + m_strText.size() + 1));
        char* pText = reinterpret_cast<char*>(pError + 1);
        std::memcpy(pText, m_strText.c_str(), m_strText.size() + 1);
        pError->code = m_nCode;
        pError->text = pText;
        pError->message = m_nMessage;
        pError->offset = m_nOffset;
        *ppError = pError;
    } catch (CException* e) {
        e->Delete(); // no room to tell more than the code
    }
    return m_nCode;
}
