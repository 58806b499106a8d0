#pragma once
#include "platform/CaughtFailure.h"
#include "platform/FileException.h"

#include <stdexcept>
#include <string>

// A failure as the tool reports it: the file it concerns, what is wrong in the user's words, and
// the system's own text. Its texts are as they are; what writes them out shows them
// (CPresetText::Shown).
class CToolError : public std::runtime_error {
public:
    CToolError(std::string strFile, std::string strProblem, std::string strDetail);

    // Takes over a caught exception of the system: its text becomes the detail, and the
    // exception is released.
    static CToolError FromException(std::string strFile, std::string strProblem, CException* e);
    // A file that could not be opened, with the open's failure as the detail.
    static CToolError FromOpenError(std::string strFile, std::string strProblem,
                                    const CFileException& error);
    // The system's text of a caught exception, or what the rule that raised it needed where it
    // says; the exception is released.
    static std::string TakeText(CException* e);
    // Runs the work; a failure of the system's (its exception, or memory running out) comes out
    // as the tool's error about the file, with the system's text as the detail. The one place
    // where the tool turns the system's failures into its own.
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
    // The problem and the system's text, without the file's name.
    std::string WhatIsWrong() const;
    const std::string& GetProblem() const { return m_strProblem; }
    const std::string& GetDetail() const { return m_strDetail; }
    // Whether it is the system's file error of a full disk, after which writing more is no use.
    bool IsDiskFull() const { return m_bDiskFull; }
    // Whether it is the system's file error of a disk or file system that takes no writing.
    bool IsReadOnlyMedium() const { return m_bReadOnlyMedium; }
    // Whether it is the system's refusal of access to a file or its folder.
    bool IsAccessDenied() const { return m_bAccessDenied; }

private:
    std::string m_strFile;
    std::string m_strProblem;
    std::string m_strDetail;
    bool m_bDiskFull = false;
    bool m_bReadOnlyMedium = false;
    bool m_bAccessDenied = false;
};
