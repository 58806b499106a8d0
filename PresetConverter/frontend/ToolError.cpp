/*
 * Builds the tool's own error from a file name, a problem and a detail, joined into the text that
 * what() returns. FromException reads the cause of a caught exception, has TakeText turn it into
 * text and release it, then sets the flags on the new error. FromOpenError merely borrows its
 * exception and leaves the flags false.
 */
#include "ToolError.h"

#include "PresetText.h"

#include "platform/CaughtFailure.h"
#include "platform/FileException.h"
#include "platform/InvalidArgException.h"

#include <utility>
#include <vector>

namespace {
std::string Compose(const std::string& strFile, const std::string& strProblem,
                    const std::string& strDetail) {
    std::string strText = strFile + ": " + strProblem;
    if (!strDetail.empty()) {
        strText += ": " + strDetail;
    }
    return strText;
}
} // namespace

// The base class is initialised before the members, so Compose reads the three strings before they
// are moved from.
CToolError::CToolError(std::string strFile, std::string strProblem, std::string strDetail)
    : std::runtime_error(Compose(strFile, strProblem, strDetail)), m_strFile(std::move(strFile)),
      m_strProblem(std::move(strProblem)), m_strDetail(std::move(strDetail)) {}

CToolError CToolError::FromException(std::string strFile, std::string strProblem, CException* e) {
    // The cause is read before TakeText below releases e. For an exception that is no file error
    // the cast gives null and the three flags stay false.
    const auto* pFileError = dynamic_cast<const CFileException*>(e);
    const bool bDiskFull = pFileError != nullptr && pFileError->m_cause == CFileException::diskFull;
    const bool bReadOnly = pFileError != nullptr && pFileError->IsReadOnlyMedium();
    const bool bDenied =
        pFileError != nullptr && pFileError->m_cause == CFileException::accessDenied;
    CToolError error(std::move(strFile), std::move(strProblem), TakeText(e));
    error.m_bDiskFull = bDiskFull;
    error.m_bReadOnlyMedium = bReadOnly;
    error.m_bAccessDenied = bDenied;
    return error;
}

CToolError CToolError::FromOpenError(std::string strFile, std::string strProblem,
                                     const CFileException& error) {
    std::vector<char> text(CException::kMaxMessageLength, '\0');
    error.GetErrorMessage(text.data(), static_cast<UINT>(text.size()));
    return CToolError(std::move(strFile), std::move(strProblem), text.data());
}

std::string CToolError::TakeText(CException* e) {
    // What a rule of the library needed says why in the user's terms; its fixed text does not.
    const auto* pInvalid = dynamic_cast<const CInvalidArgException*>(e);
    // Copied into a string of our own, because the next call releases e and its detail with it.
    const std::string strDetail = pInvalid != nullptr ? pInvalid->GetDetail().GetString() : "";
    const std::string strText = TakeErrorText(e, "an unexpected failure").GetString();
    return strDetail.empty() ? strText : strDetail;
}

std::string CToolError::WhatIsWrong() const {
    return m_strDetail.empty() ? m_strProblem : m_strProblem + ": " + m_strDetail;
}
