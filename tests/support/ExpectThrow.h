#pragma once
// Expecting the system's failures, which are thrown by pointer and must be released by the
// catcher. Every exception caught here is Deleted, whatever its type, so that a test run under
// the leak checker stays clean.
//
//   EXPECT_THROW_PTR(array.GetAt(5), CInvalidArgException);
//   EXPECT_THROW_CAUSE(msg.SetMessage(bytes, TRUE), CSysExException, 5);
//   EXPECT_TRUE(Throws<CFileException>([&] { file.Open(...); },
//                                      [](const CFileException& e) { return e.m_cause == 2; }));

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <utility>

// Whether action raises a TException* for which check (a callable taking const TException& and
// returning bool or an AssertionResult) holds.
template <class TException, class TAction, class TCheck>
::testing::AssertionResult Throws(TAction&& action, TCheck&& check) {
    try {
        std::forward<TAction>(action)();
    } catch (CException* e) {
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        if (const TException* pExpected = dynamic_cast<const TException*>(e)) {
            result = ::testing::AssertionResult(check(*pExpected));
        } else {
            result = ::testing::AssertionFailure()
                     << "raised a " << e->GetRuntimeClass()->m_lpszClassName;
        }
        e->Delete();
        return result;
    } catch (...) {
        return ::testing::AssertionFailure() << "raised something other than a CException*";
    }
    return ::testing::AssertionFailure() << "raised nothing";
}

template <class TException, class TAction>::testing::AssertionResult Throws(TAction&& action) {
    return Throws<TException>(std::forward<TAction>(action),
                              [](const TException&) { return true; });
}

// Whether action raises a TException* whose m_nCause is nCause.
template <class TException, class TAction>
::testing::AssertionResult ThrowsCause(TAction&& action, int nCause) {
    return Throws<TException>(std::forward<TAction>(action), [nCause](const TException& e) {
        if (e.m_nCause == nCause) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "raised cause " << e.m_nCause;
    });
}

#define EXPECT_THROW_PTR(statement, TException)                                                    \
    EXPECT_TRUE(Throws<TException>([&] { statement; })) << "expected a " #TException

#define EXPECT_THROW_CAUSE(statement, TException, nCause)                                          \
    EXPECT_TRUE(ThrowsCause<TException>([&] { statement; }, nCause))                               \
        << "expected a " #TException " of cause " << (nCause)
