#include "platform/Memory.h"

#include "platform/MemoryException.h"
#include "platform/TestSeams.h"

#include <atomic>
#include <cstdlib>

namespace {
// Read on every allocation; the rest only while the hook is set.
std::atomic<bool> g_bHookSet{false};
std::atomic<ULONGLONG> g_nAllocations{0};
std::atomic<ULONGLONG> g_nFailAt{0};

// Counts the allocation while the hook is set; raises the memory error when it is the one to
// fail.
void CountIfHooked() {
    if (!g_bHookSet.load(std::memory_order_relaxed)) {
        return;
    }
    // Pairs with the release of SetAllocationHook, so that the hook is seen whole.
    std::atomic_thread_fence(std::memory_order_acquire);
    const ULONGLONG nNumber = g_nAllocations.fetch_add(1, std::memory_order_relaxed) + 1;
    if (nNumber == g_nFailAt.load(std::memory_order_relaxed)) {
        CMemoryException::Throw();
    }
}
} // namespace

void* AllocateMemory(std::size_t nBytes) {
    CountIfHooked();
    void* p = std::malloc(nBytes == 0 ? 1 : nBytes);
    if (p == nullptr) {
        CMemoryException::Throw();
    }
    return p;
}

void FreeMemory(void* p) noexcept {
    std::free(p);
}

void SetAllocationHook(ULONGLONG nFailAt) {
    g_nAllocations.store(0);
    g_nFailAt.store(nFailAt);
    g_bHookSet.store(true, std::memory_order_release);
}

void ClearAllocationHook() {
    g_bHookSet.store(false);
    g_nFailAt.store(0);
}

ULONGLONG GetAllocationCount() {
    return g_nAllocations.load();
}
