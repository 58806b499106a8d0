/*
 * Checks that an allocation chosen by its number fails, and that the failure reaches callers as
 * the one shared memory error. A CAllocationHookScope counts allocations while it lives, and its
 * end switches the hook off again, so the blocks in these tests decide which allocations are
 * counted.
 */
#include "platform/Memory.h"
#include "platform/ByteArray.h"
#include "platform/MemoryException.h"
#include "platform/Object.h"

#include "support/AllocationHook.h"
#include "support/ExpectThrow.h"

#include <gtest/gtest.h>

namespace {
// The one memory error, wherever it is raised from.
bool IsTheMemoryError(const CMemoryException& e) {
    return &e == &CMemoryException::Instance();
}

class CPlainObject : public CObject {};
} // namespace

TEST(MemoryTest, OnlyTheNumberedAllocationFails) {
    CAllocationHookScope hook(3);
    void* p1 = AllocateMemory(8);
    void* p2 = AllocateMemory(8);
    EXPECT_TRUE(Throws<CMemoryException>([] { AllocateMemory(8); }, IsTheMemoryError));
    void* p4 = AllocateMemory(8);
    // The failed request counts too: four were made, but only three gave a block to free.
    EXPECT_EQ(hook.GetCount(), 4u);
    FreeMemory(p1);
    FreeMemory(p2);
    FreeMemory(p4);
}

TEST(MemoryTest, AnInjectedFailureReachesTheArraysAndObjects) {
    CByteArray bytes;
    {
        CAllocationHookScope hook(1);
        EXPECT_TRUE(Throws<CMemoryException>([&] { bytes.Add(1); }, IsTheMemoryError));
    }
    EXPECT_TRUE(bytes.IsEmpty());
    {
        CAllocationHookScope hook(1);
        // When the allocation fails, new raises and the delete is never reached; it only prevents
        // a leak if the failure does not come.
        EXPECT_TRUE(Throws<CMemoryException>([] { delete new CPlainObject; }, IsTheMemoryError));
    }
}

TEST(MemoryTest, HookIsOffByDefaultAndAfterClearing) {
    { CAllocationHookScope hook(1); }
    void* p = AllocateMemory(8); // would be allocation 1 if the hook were still set
    FreeMemory(p);
    // Without a number the hook counts but lets every request through, those for zero bytes
    // included.
    CAllocationHookScope hook;
    for (int i = 0; i < 3; ++i) {
        FreeMemory(AllocateMemory(0));
    }
    EXPECT_EQ(hook.GetCount(), 3u);
}
