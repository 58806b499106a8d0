/*
 * Checks what two exception classes tell their callers: the text for a cause, how it is cut to fit
 * a buffer, the run-time class, and the text ReportError passes on. The first three tests walk
 * kErrorTypes, whose rows pair a factory with a table of causes and texts, so a class added there
 * is covered by all three. The last test puts CaptureReport in as the report sink and reads the
 * text back from g_strReported.
 */
#include "platform/TestSeams.h"
#include "sysex/PresetException.h"
#include "sysex/SysExException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {
struct tagTEXT_CASE {
    int nCause;
    const char* lpszText;
};

// 6, 255 and -1 share one text, so a cause without a text of its own still gets an answer.
const tagTEXT_CASE kSysExTexts[] = {
    {0, "A SysEx message was not formatted correctly"},
    {1, "A SysEx message contains an invalid Manufacturer ID"},
    {2, "A SysEx message contains an invalid Device ID"},
    {3, "A SysEx message contains an invalid Product ID"},
    {4, "A SysEx message contains an invalid Procedure ID"},
    {5, "A SysEx message contains corrupt data"},
    {6, "An unknown SysEx message exception was thrown"},
    {255, "An unknown SysEx message exception was thrown"},
    {-1, "An unknown SysEx message exception was thrown"},
};

// Here the fallback for -1 is the text of cause 8, not a separate one for unknown causes.
const tagTEXT_CASE kPresetTexts[] = {
    {0, "The preset contains an invalid algorithm"},
    {1, "The preset contains an invalid effect module"},
    {2, "The preset contains an invalid parameter"},
    {3, "The preset contains an invalid modifier"},
    {4, "The preset number is out of range"},
    {5, "The preset's bank number is out of range"},
    {6, "The preset data contains the wrong number of SysEx messages"},
    {7, "The preset contains an invalid count"},
    {8, "The preset data is corrupt"},
    {-1, "The preset data is corrupt"},
};

// An exception of either class with every one of its cause texts.
struct tagERROR_TYPE {
    const char* lpszName;
    // A plain function pointer, which the captureless lambdas below convert to; the caller owns
    // the exception it returns.
    std::unique_ptr<CException> (*pfnMake)(int nCause);
    const tagTEXT_CASE* pCases;
    std::size_t nCases;
};

const tagERROR_TYPE kErrorTypes[] = {
    {"CSysExException",
     [](int nCause) { return std::unique_ptr<CException>(new CSysExException(nCause)); },
     kSysExTexts, std::size(kSysExTexts)},
    {"CPresetException",
     [](int nCause) { return std::unique_ptr<CException>(new CPresetException(nCause)); },
     kPresetTexts, std::size(kPresetTexts)},
};

// Longer than the largest capacity tried, so a buffer filled with it shows whether copying went
// too far.
constexpr char kUntouched[] = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

TEST(ErrorTypesTest, EveryCauseHasItsText) {
    for (const tagERROR_TYPE& type : kErrorTypes) {
        for (std::size_t i = 0; i < type.nCases; ++i) {
            const tagTEXT_CASE& c = type.pCases[i];
            const std::unique_ptr<CException> e = type.pfnMake(c.nCause);
            char szBuffer[128];
            // Starts at a value other than 0, so the check below proves that the call set it.
            UINT nHelpContext = 77;
            EXPECT_TRUE(e->GetErrorMessage(szBuffer, sizeof szBuffer, &nHelpContext));
            EXPECT_STREQ(szBuffer, c.lpszText) << type.lpszName << " cause " << c.nCause;
            EXPECT_EQ(nHelpContext, 0u) << type.lpszName << " cause " << c.nCause;
            EXPECT_TRUE(e->GetErrorMessage(szBuffer, sizeof szBuffer, nullptr));
            EXPECT_STREQ(szBuffer, c.lpszText) << type.lpszName << " cause " << c.nCause;
        }
    }
}

TEST(ErrorTypesTest, TextsAreCopiedWithinTheCapacity) {
    for (const tagERROR_TYPE& type : kErrorTypes) {
        for (std::size_t i = 0; i < type.nCases; ++i) {
            const tagTEXT_CASE& c = type.pCases[i];
            const std::unique_ptr<CException> e = type.pfnMake(c.nCause);
            // The capacity counts the closing zero: 0 leaves the buffer as it was, 1 stores the
            // zero alone, and 10 stores nine characters and the zero, such as "A SysEx m".
            for (UINT nCapacity : {0u, 1u, 10u}) {
                char szBuffer[sizeof kUntouched];
                std::memcpy(szBuffer, kUntouched, sizeof kUntouched);
                // The result is TRUE even when the text is cut short or nothing is stored.
                EXPECT_TRUE(e->GetErrorMessage(szBuffer, nCapacity));
                const std::string strExpected =
                    nCapacity == 0 ? kUntouched : std::string(c.lpszText, nCapacity - 1);
                EXPECT_EQ(std::string(szBuffer), strExpected)
                    << type.lpszName << " cause " << c.nCause << ", capacity " << nCapacity;
            }
        }
    }
}

TEST(ErrorTypesTest, RunTimeClassesAndRelease) {
    for (const tagERROR_TYPE& type : kErrorTypes) {
        std::unique_ptr<CException> e = type.pfnMake(5);
        const CRuntimeClass* pClass = e->GetRuntimeClass();
        EXPECT_STREQ(pClass->m_lpszClassName, type.lpszName);
        EXPECT_EQ(pClass->m_pBaseClass, RUNTIME_CLASS(CException)) << type.lpszName;
        EXPECT_EQ(CRuntimeClass::FromName(type.lpszName), pClass) << type.lpszName;
        EXPECT_EQ(pClass->CreateObject(), nullptr) << type.lpszName;
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException))) << type.lpszName;
        EXPECT_TRUE(e->m_bAutoDelete) << type.lpszName;
        // The unique_ptr lets go first, because Delete frees the object while m_bAutoDelete is set
        // and a second owner would free it again.
        e.release()->Delete(); // frees it, or the leak checker reports it
    }
}

// The sink gets nothing but the text, so it passes it to the test through this global, which the
// next report overwrites.
std::string g_strReported;
void CaptureReport(const char* lpszText) {
    g_strReported = lpszText;
}

TEST(ErrorTypesTest, ReportErrorShowsTheCauseText) {
    const ErrorReportSink pfnFormer = SetErrorReportSink(CaptureReport);
    CSysExException(5).ReportError();
    const std::string strSysEx = g_strReported;
    CPresetException(7).ReportError();
    // The former sink goes back before the expectations, so that later tests do not report into
    // this one's string.
    SetErrorReportSink(pfnFormer);
    EXPECT_EQ(strSysEx, "A SysEx message contains corrupt data");
    EXPECT_EQ(g_strReported, "The preset contains an invalid count");
}
} // namespace
