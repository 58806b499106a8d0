#pragma once
#include "presetconv.h"

#include "platform/Exception.h"

#include <cstddef>
#include <string>
#include <utility>

// A failure of a call of the C API: its code and text, and for bytes that did not read as a
// preset, the message where reading stopped and the byte where that message starts. Raised
// inside the library, handed to the caller as a presetconv_error.
class CApiFailure {
public:
    CApiFailure(int nCode, std::string strText, int nMessage = 0, std::size_t nOffset = 0);

    // The system's failure e, with nCode, the text that ConvertPreset reports for it and what
    // the rule that raised it needed, where it says; the exception is released.
    static CApiFailure FromException(CException* e, int nCode, int nMessage = 0,
                                     std::size_t nOffset = 0);
    // The same inside catch (...), for the failure being handled.
    static CApiFailure FromCaught(int nCode);

    int GetCode() const { return m_nCode; }
    const std::string& GetText() const { return m_strText; }
    // What the rule that failed needed where it says, else the text: what the tool tells after
    // its own words.
    const std::string& GetToolDetail() const {
        return m_strDetail.empty() ? m_strText : m_strDetail;
    }
    // The failure as the tool tells it, without the file's name.
    void SetTold(std::string strTold) { m_strTold = std::move(strTold); }

    // A new presetconv_error into *ppError, when ppError is given and there is memory for it.
    // Returns the code.
    int HandOut(presetconv_error** ppError) const noexcept;

private:
    int m_nCode;
    std::string m_strText;
    int m_nMessage;
    std::size_t m_nOffset;
    std::string m_strDetail; // empty: none
    std::string m_strTold;   // empty: none
};
