#pragma once
#include "platform/Object.h"

// Base of every failure the system raises. Exceptions are allocated on the heap, thrown by
// pointer and released by whoever catches them without passing them on, with Delete.
class CException : public CObject {
    DECLARE_RUNTIME_CLASS(CException)

public:
    explicit CException(BOOL bAutoDelete = TRUE);

    // Copies the failure's text into lpszError (at most nMaxError - 1 characters and a zero) and
    // stores 0 through pnHelpContext when given. The base has no text and returns FALSE.
    virtual BOOL GetErrorMessage(char* lpszError, UINT nMaxError,
                                 UINT* pnHelpContext = nullptr) const;
    // Shows the failure's text to the user; without a text, the fallback text lpszFallback, or a
    // general one when that is null. Returns the button the user chose.
    virtual int ReportError(UINT nType = kReportOkOnly, const char* lpszFallback = nullptr) const;

    // Releases the exception, if it was made to be released by its catcher.
    void Delete();

    // Room for any text an exception reports, a full path included.
    static constexpr UINT kMaxMessageLength = 8192;
    // What a report shows for a failure without a text or a fallback.
    static constexpr char kNoTextReport[] = "An unknown error occurred";

    BOOL m_bAutoDelete;
};

// Bounded copy of a text: at most nCapacity - 1 characters followed by a zero; nothing at all
// when nCapacity is 0.
void CopyBounded(char* lpszTarget, UINT nCapacity, const char* lpszSource);

// What every GetErrorMessage does with its text: no help topic, a bounded copy, TRUE.
BOOL ProvideErrorText(const char* lpszText, char* lpszError, UINT nMaxError, UINT* pnHelpContext);
