#pragma once
#include "PresetConversionServerApp.h"
#include "platform/CaughtFailure.h"
#include "platform/FileException.h"

#include <cstddef>
#include <stdexcept>
#include <string>

// A failure, made once where it happens and only passed on from there, for every front end: the
// file it concerns, what is wrong in the user's words, and the system's own account of it, built
// from the system's exception: the code ConvertPreset returns for the same failure, the text it
// reports, what the rule that raised it needed where it says so, and, for bytes that did not read
// as a preset, where reading stopped. Its texts are as they are; what writes them out shows them
// (CPresetText::Shown).
class CFailure : public std::runtime_error {
public:
    // Codes, as ConvertPreset gives them, and the two of a front end that is called with
    // arguments it cannot take or asked for a conversion the rules refuse.
    static constexpr int kArgumentError = 1;
    static constexpr int kRefused = 2;
    static constexpr int kFileError = CPresetConversionServerApp::kResultFileError;
    static constexpr int kPresetError = CPresetConversionServerApp::kResultPresetError;
    static constexpr int kOtherError = CPresetConversionServerApp::kResultOtherError;

    // Where reading stopped: the message (from 1) and the byte where it starts; message 0 when
    // the bytes hold another number of messages than a preset's, or reading did not fail.
    struct tagPLACE {
        int nMessage = 0;
        std::size_t nOffset = 0;
    };

    // A failure that the front end finds itself, in its own words alone.
    CFailure(std::string strFile, std::string strProblem, std::string strDetail);

    // Takes over a caught exception of the system, which is released: its text and the rule's
    // detail, with the code ConvertPreset gives a failure past reading the source. The detail
    // told is the rule's where it says, else the text.
    static CFailure FromException(const std::string& strFile, const std::string& strProblem,
                                  CException* e);
    // The same for a failure to read a source, with the code ConvertPreset gives it, where
    // reading stopped, and what reading found there, told after the detail.
    static CFailure FromReading(const std::string& strFile, const std::string& strProblem,
                                CException* e, const tagPLACE& place, const std::string& strFound);
    // A file that could not be opened, with the open's failure as the detail.
    static CFailure FromOpenError(std::string strFile, std::string strProblem,
                                  const CFileException& error);
    // A preset that the rules do not convert: the verdict's words, told as explain tells them.
    static CFailure Refusal(std::string strFile, std::string strVerdict);
    // A failure of the way a front end was called (kArgumentError), or one that reached it
    // without words (a caught exception, released): the code and the text, and nothing told.
    static CFailure OfCall(int nCode, std::string strText);
    static CFailure Unworded(CException* e);
    // The system's text of a caught exception, or what the rule that raised it needed where it
    // says; the exception is released.
    static std::string TakeText(CException* e);
    // Runs the work; a failure of the system's (its exception, or memory running out) comes out
    // as the failure about the file, with the system's account of it. The one place where a
    // failure of the system becomes one that a front end tells.
    template <class TWork>
    static auto Translate(const std::string& strFile, const std::string& strProblem, TWork work)
        -> decltype(work()) {
        try {
            return work();
        } catch (...) {
            throw FromException(strFile, strProblem, CaughtFailure());
        }
    }

    const std::string& GetFile() const { return m_strFile; }
    // The problem and the detail, without the file's name: the words every front end shows.
    std::string WhatIsWrong() const;
    const std::string& GetProblem() const { return m_strProblem; }
    const std::string& GetDetail() const { return m_strDetail; }
    // Whether it has words of the front end's to tell (WhatIsWrong), beside its code and text.
    bool IsTold() const { return m_bTold; }
    int GetCode() const { return m_nCode; }
    // The system's text, as ConvertPreset reports it; the front end's own for a failure it finds.
    const std::string& GetText() const { return m_strText; }
    // What the rule that failed needed, in the user's terms; empty where it does not say.
    const std::string& GetRuleDetail() const { return m_strRuleDetail; }
    const tagPLACE& GetPlace() const { return m_place; }
    // Whether it is the system's file error of a full disk, after which writing more is no use.
    bool IsDiskFull() const { return m_bDiskFull; }
    // Whether it is the system's file error of a disk or file system that takes no writing.
    bool IsReadOnlyMedium() const { return m_bReadOnlyMedium; }
    // Whether it is the system's refusal of access to a file or its folder.
    bool IsAccessDenied() const { return m_bAccessDenied; }

private:
    // The failure of a caught exception, with its code. The exception is released first, so
    // that nothing is lost when there is no memory for the failure's words.
    static CFailure Made(const std::string& strFile, const std::string& strProblem, CException* e,
                         int nCode, const tagPLACE& place, const std::string& strFound);

    std::string m_strFile;
    std::string m_strProblem;
    std::string m_strDetail;
    bool m_bTold = true;
    int m_nCode = kOtherError;
    std::string m_strText;
    std::string m_strRuleDetail;
    tagPLACE m_place;
    bool m_bDiskFull = false;
    bool m_bReadOnlyMedium = false;
    bool m_bAccessDenied = false;
};
