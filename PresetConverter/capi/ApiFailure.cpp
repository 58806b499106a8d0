/*
 * Turns exceptions into failures with a code and texts, and turns those into C records for the
 * caller. FromCaught and FromException build the object inside the library; HandOut then copies it
 * into one block that the caller releases with a single call.
 */
#include "ApiFailure.h"

#include "HandedOut.h"

#include "platform/CaughtFailure.h"
#include "platform/InvalidArgException.h"

#include <cstring>
#include <utility>

CApiFailure::CApiFailure(int nCode, std::string strText, int nMessage, std::size_t nOffset)
    : m_nCode(nCode), m_strText(std::move(strText)), m_nMessage(nMessage), m_nOffset(nOffset) {}

CApiFailure CApiFailure::FromException(CException* e, int nCode, int nMessage,
                                       std::size_t nOffset) {
    // Only the invalid-argument exception carries a detail. It is copied out here because
    // TakeErrorText below releases e, and pInvalid points at the same object.
    const auto* pInvalid = dynamic_cast<const CInvalidArgException*>(e);
    const std::string strDetail = pInvalid != nullptr ? pInvalid->GetDetail().GetString() : "";
    CApiFailure failure(nCode, TakeErrorText(e, CException::kNoTextReport).GetString(), nMessage,
                        nOffset);
    failure.m_strDetail = strDetail;
    return failure;
}

CApiFailure CApiFailure::FromCaught(int nCode) {
    return FromException(CaughtFailure(), nCode);
}

int CApiFailure::HandOut(presetconv_error** ppError) const noexcept {
    if (ppError == nullptr) {
        return m_nCode;
    }
    try {
        // The texts live in the same block, after the record.
        const std::size_t nText = m_strText.size() + 1;
        // An empty detail or told text takes no room and is handed out as a null pointer. With
        // text "bad", detail "x" and nothing told, the sizes are 4, 2 and 0, so the detail starts
        // 4 bytes after the text.
        const std::size_t nDetail = m_strDetail.empty() ? 0 : m_strDetail.size() + 1;
        const std::size_t nTold = m_strTold.empty() ? 0 : m_strTold.size() + 1;
        auto* pError = static_cast<presetconv_error*>(
            CHandedOut::Allocate(sizeof(presetconv_error) + nText + nDetail + nTold));
        char* pText = reinterpret_cast<char*>(pError + 1);
        std::memcpy(pText, m_strText.c_str(), nText);
        pError->code = m_nCode;
        pError->text = pText;
        pError->message = m_nMessage;
        pError->offset = m_nOffset;
        pError->detail = nullptr;
        if (nDetail != 0) {
            std::memcpy(pText + nText, m_strDetail.c_str(), nDetail);
            pError->detail = pText + nText;
        }
        pError->told = nullptr;
        if (nTold != 0) {
            std::memcpy(pText + nText + nDetail, m_strTold.c_str(), nTold);
            pError->told = pText + nText + nDetail;
        }
        *ppError = pError;
    } catch (CException* e) {
        // *ppError is assigned last, so a failed allocation leaves the caller's pointer as it was.
        e->Delete(); // no room to tell more than the code
    }
    return m_nCode;
}
