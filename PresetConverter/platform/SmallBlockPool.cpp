#include "platform/SmallBlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {
constexpr std::size_t kClassCount = CSmallBlockPool::kLargest / CSmallBlockPool::kGranule;
// The piece of the system's memory cut into blocks of one size when a list runs dry: small, so
// that a single conversion's blocks fit in the memory the process starts with, and at least a
// few blocks.
constexpr std::size_t kCarveBytes = 2 * 1024;
constexpr std::size_t kCarveLeastBlocks = 4;

struct tagFREE_BLOCK {
    tagFREE_BLOCK* pNext;
};

struct tagFREE_LISTS {
    tagFREE_BLOCK* heads[kClassCount];
};

std::size_t ClassOf(std::size_t nBytes) {
    return (nBytes - 1) / CSmallBlockPool::kGranule;
}

// The blocks of the threads that ended. Never destroyed: blocks may still be freed while the
// process ends.
struct tagSHARED_STORE {
    std::mutex mutex;
    tagFREE_LISTS lists{};
};

tagSHARED_STORE& SharedStore() {
    static tagSHARED_STORE* const pStore = new tagSHARED_STORE;
    return *pStore;
}

// Cuts a new piece of memory into blocks of the class and returns their list.
tagFREE_BLOCK* Carve(std::size_t nClass) {
    const std::size_t nBlock = (nClass + 1) * CSmallBlockPool::kGranule;
    const std::size_t nCount = std::max(kCarveBytes / nBlock, kCarveLeastBlocks);
    auto* pPiece = static_cast<unsigned char*>(std::malloc(nCount * nBlock));
    if (pPiece == nullptr) {
        return nullptr;
    }
    tagFREE_BLOCK* pHead = nullptr;
    for (std::size_t i = nCount; i-- > 0;) {
        auto* pBlock = reinterpret_cast<tagFREE_BLOCK*>(pPiece + i * nBlock);
        pBlock->pNext = pHead;
        pHead = pBlock;
    }
    return pHead;
}

// The thread's own lists. Plain data, so that it can be used until the thread is gone, after
// the thread's objects are destroyed; from then on the thread uses the shared store.
struct tagTHREAD_LISTS {
    tagFREE_LISTS lists;
    bool bRetired;
};
thread_local tagTHREAD_LISTS t_own{};

// Hands the thread's blocks to the shared store when the thread ends. Made the first time one of
// the thread's lists gains blocks.
struct CRetirement {
    bool bArmed = false;
    ~CRetirement() {
        tagSHARED_STORE& store = SharedStore();
        const std::lock_guard<std::mutex> lock(store.mutex);
        for (std::size_t c = 0; c < kClassCount; ++c) {
            tagFREE_BLOCK* pHead = t_own.lists.heads[c];
            if (pHead == nullptr) {
                continue;
            }
            tagFREE_BLOCK* pTail = pHead;
            while (pTail->pNext != nullptr) {
                pTail = pTail->pNext;
            }
            pTail->pNext = store.lists.heads[c];
            store.lists.heads[c] = pHead;
            t_own.lists.heads[c] = nullptr;
        }
        t_own.bRetired = true;
    }
};
thread_local CRetirement t_retirement;

// The shared store's blocks of the class, or a new piece's; null when memory is exhausted.
tagFREE_BLOCK* Refill(std::size_t nClass) {
    {
        tagSHARED_STORE& store = SharedStore();
        const std::lock_guard<std::mutex> lock(store.mutex);
        tagFREE_BLOCK* pHead = store.lists.heads[nClass];
        if (pHead != nullptr) {
            store.lists.heads[nClass] = nullptr;
            return pHead;
        }
    }
    return Carve(nClass);
}

// Takes the first block of a list; an empty list is given the blocks refill returns first. Null
// when memory is exhausted.
template <class TRefill> void* Take(tagFREE_BLOCK*& head, TRefill refill) {
    if (head == nullptr) {
        head = refill();
        if (head == nullptr) {
            return nullptr;
        }
    }
    tagFREE_BLOCK* pBlock = head;
    head = pBlock->pNext;
    return pBlock;
}

void Push(tagFREE_BLOCK*& head, void* p) {
    auto* pBlock = static_cast<tagFREE_BLOCK*>(p);
    pBlock->pNext = head;
    head = pBlock;
}
} // namespace

void* CSmallBlockPool::Allocate(std::size_t nBytes) noexcept {
    const std::size_t nClass = ClassOf(nBytes);
    if (t_own.bRetired) {
        tagSHARED_STORE& store = SharedStore();
        const std::lock_guard<std::mutex> lock(store.mutex);
        return Take(store.lists.heads[nClass], [&] { return Carve(nClass); });
    }
    return Take(t_own.lists.heads[nClass], [&] {
        t_retirement.bArmed = true; // the thread's blocks go back when it ends
        return Refill(nClass);
    });
}

void CSmallBlockPool::Free(void* p, std::size_t nBytes) noexcept {
    const std::size_t nClass = ClassOf(nBytes);
    if (t_own.bRetired) {
        tagSHARED_STORE& store = SharedStore();
        const std::lock_guard<std::mutex> lock(store.mutex);
        Push(store.lists.heads[nClass], p);
        return;
    }
    tagFREE_BLOCK*& head = t_own.lists.heads[nClass];
    if (head == nullptr) {
        t_retirement.bArmed = true;
    }
    Push(head, p);
}
