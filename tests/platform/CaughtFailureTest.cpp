/*
 * Checks how a failure caught in a catch-all handler becomes a CException pointer, and how such a
 * pointer becomes text. Caught runs an action and asks CaughtFailure from inside the handler, so
 * the tests can compare the resulting address with the object that was raised.
 */
#include "platform/CaughtFailure.h"
#include "platform/InvalidArgException.h"
#include "platform/MemoryException.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {
// What CaughtFailure gives for what action raised.
template <class TAction> CException* Caught(TAction&& action) {
    try {
        action();
    } catch (...) {
        // CaughtFailure takes no argument and works on the exception being handled, so it must be
        // called inside the handler. What it raises again leaves Caught and reaches the test.
        return CaughtFailure();
    }
    return nullptr;
}

TEST(CaughtFailureTest, GivesTheSystemsExceptionAndExhaustedMemoryAsTheMemoryError) {
    CException* pRaised = new CInvalidArgException;
    EXPECT_EQ(Caught([&] { throw pRaised; }), pRaised);
    // The same pointer comes back, not a copy, so it is released once, here.
    pRaised->Delete();
    EXPECT_EQ(Caught([] { throw std::bad_alloc(); }), &CMemoryException::Instance());
}

TEST(CaughtFailureTest, RaisesAnyOtherExceptionAgainUnchanged) {
    EXPECT_THROW(Caught([] { throw std::runtime_error("the tool's own"); }), std::runtime_error);
}

TEST(CaughtFailureTest, TakeErrorTextGivesTheTextOrTheFallback) {
    EXPECT_STREQ(TakeErrorText(new CInvalidArgException, "fallback").GetString(),
                 "An invalid argument was encountered");
    EXPECT_STREQ(TakeErrorText(new CException, "fallback").GetString(), "fallback");
    EXPECT_STREQ(TakeErrorText(&CMemoryException::Instance(), "fallback").GetString(),
                 "Out of memory");
}
} // namespace
