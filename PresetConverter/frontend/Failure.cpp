/*
 * Makes one kind of failure out of a system exception, an open error, a verdict or a front end's
 * own words. A caught exception goes through TakeAccount, which uses it up, so whatever else is
 * wanted from it has to be taken before that call. OfCall and Unworded clear m_bTold, which leaves
 * callers the code and the text.
 */
#include "Failure.h"

#include "ConversionVerdict.h"

#include "platform/InvalidArgException.h"

#include <utility>
#include <vector>

namespace {
// What the system's exception says of itself.
struct tagACCOUNT {
    std::string strText; // as a report shows it
    std::string strRuleDetail;
    bool bDiskFull = false;
    bool bReadOnlyMedium = false;
    bool bAccessDenied = false;

    // The detail a front end tells: the rule's where it says, else the failure's own text.
    const std::string& Told() const { return strRuleDetail.empty() ? strText : strRuleDetail; }
};

// The account of a caught exception, which is released however this ends.
tagACCOUNT TakeAccount(CException* e) {
    // The rule's detail and the file flags are copied out first because TakeErrorText, the last
    // step, ends the exception's life. For an exception that is no CFileException the three flags
    // stay false.
    tagACCOUNT account;
    try {
        if (e->IsKindOf(RUNTIME_CLASS(CInvalidArgException))) {
            account.strRuleDetail =
                static_cast<const CInvalidArgException*>(e)->GetDetail().GetString();
        }
    } catch (...) {
        // Copying the detail can itself throw, and TakeErrorText would then not be reached to
        // release the exception.
        e->Delete();
        throw;
    }
    if (e->IsKindOf(RUNTIME_CLASS(CFileException))) {
        const auto* pFileError = static_cast<const CFileException*>(e);
        account.bDiskFull = pFileError->m_cause == CFileException::diskFull;
        account.bReadOnlyMedium = pFileError->IsReadOnlyMedium();
        account.bAccessDenied = pFileError->m_cause == CFileException::accessDenied;
    }
    account.strText = TakeErrorText(e, CException::kNoTextReport).GetString();
    return account;
}

// The problem and the detail, as they are told after a file's name.
std::string Joined(const std::string& strProblem, const std::string& strDetail) {
    // "cannot read" and "disk full" give "cannot read: disk full"; when either is empty the other
    // stands alone, without the colon.
    if (strDetail.empty()) {
        return strProblem;
    }
    return strProblem.empty() ? strDetail : strProblem + ": " + strDetail;
}
} // namespace

// The base is initialised before the members, so its text is built while the three parameters
// still hold their strings. m_strText copies m_strDetail, which works because m_strDetail is
// declared before it.
CFailure::CFailure(std::string strFile, std::string strProblem, std::string strDetail)
    : std::runtime_error(strFile + ": " + Joined(strProblem, strDetail)),
      m_strFile(std::move(strFile)), m_strProblem(std::move(strProblem)),
      m_strDetail(std::move(strDetail)), m_strText(m_strDetail) {}

CFailure CFailure::FromException(const std::string& strFile, const std::string& strProblem,
                                 CException* e) {
    return Made(strFile, strProblem, e, kOtherError, tagPLACE(), std::string());
}

CFailure CFailure::FromReading(const std::string& strFile, const std::string& strProblem,
                               CException* e, const tagPLACE& place, const std::string& strFound) {
    // Asked while the exception is still alive, since Made releases it.
    const int nCode = CPresetConversionServerApp::ResultOfReading(e);
    return Made(strFile, strProblem, e, nCode, place, strFound);
}

CFailure CFailure::Made(const std::string& strFile, const std::string& strProblem, CException* e,
                        int nCode, const tagPLACE& place, const std::string& strFound) {
    const tagACCOUNT account = TakeAccount(e);
    // strFound is appended with nothing in between, so it must bring its own separator.
    CFailure failure(strFile, strProblem, account.Told() + strFound);
    failure.m_nCode = nCode;
    // Replaces the constructor's copy of the told detail, so that GetText gives the system's text
    // without the rule's detail or strFound.
    failure.m_strText = account.strText;
    failure.m_strRuleDetail = account.strRuleDetail;
    failure.m_place = place;
    failure.m_bDiskFull = account.bDiskFull;
    failure.m_bReadOnlyMedium = account.bReadOnlyMedium;
    failure.m_bAccessDenied = account.bAccessDenied;
    return failure;
}

CFailure CFailure::FromOpenError(std::string strFile, std::string strProblem,
                                 const CFileException& error) {
    // Filled with zeros, so the text is an empty string if nothing is written into it. The error
    // is only read here and stays the caller's.
    std::vector<char> text(CException::kMaxMessageLength, '\0');
    error.GetErrorMessage(text.data(), static_cast<UINT>(text.size()));
    return CFailure(std::move(strFile), std::move(strProblem), text.data());
}

CFailure CFailure::Refusal(std::string strFile, std::string strVerdict) {
    CFailure failure(std::move(strFile), CConversionVerdict::kDoesNotConvert,
                     std::move(strVerdict));
    failure.m_nCode = kRefused;
    return failure;
}

CFailure CFailure::OfCall(int nCode, std::string strText) {
    CFailure failure(std::string(), std::string(), std::move(strText));
    failure.m_nCode = nCode;
    failure.m_bTold = false;
    return failure;
}

CFailure CFailure::Unworded(CException* e) {
    CFailure failure = FromException(std::string(), std::string(), e);
    failure.m_bTold = false;
    return failure;
}

std::string CFailure::TakeText(CException* e) {
    // The temporary account lives until the string Told refers to has been copied into the result.
    return TakeAccount(e).Told();
}

std::string CFailure::WhatIsWrong() const {
    return Joined(m_strProblem, m_strDetail);
}
