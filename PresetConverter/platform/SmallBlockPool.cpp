#include "platform/SmallBlockPool.h"

#include <cstdlib>
#include <mutex>

namespace {
constexpr std::size_t kClassCount = CSmallBlockPool::kLargest / CSmallBlockPool::kGranule;
// The piece of the system's memory cut into blocks of one size when a list runs dry.
constexpr std::size_t kCarveBytes = 16 * 1024;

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
    const std::size_t nCount = kCarveBytes / nBlock;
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

void* AllocateRetired(std::size_t nClass) {
    tagSHARED_STORE& store = SharedStore();
    const std::lock_guard<std::mutex> lock(store.mutex);
    tagFREE_BLOCK*& head = store.lists.heads[nClass];
    if (head == nullptr) {
        head = Carve(nClass);
        if (head == nullptr) {
            return nullptr;
        }
    }
    tagFREE_BLOCK* pBlock = head;
    head = pBlock->pNext;
    return pBlock;
}
} // namespace

void* CSmallBlockPool::Allocate(std::size_t nBytes) noexcept {
    const std::size_t nClass = ClassOf(nBytes);
    if (t_own.bRetired) {
        return AllocateRetired(nClass);
    }
    tagFREE_BLOCK*& head = t_own.lists.heads[nClass];
    if (head == nullptr) {
        t_retirement.bArmed = true;
        head = Refill(nClass);
        if (head == nullptr) {
            return nullptr;
        }
    }
    tagFREE_BLOCK* pBlock = head;
    head = pBlock->pNext;
    return pBlock;
}

void CSmallBlockPool::Free(void* p, std::size_t nBytes) noexcept {
    const std::size_t nClass = ClassOf(nBytes);
    auto* pBlock = static_cast<tagFREE_BLOCK*>(p);
    if (t_own.bRetired) {
        tagSHARED_STORE& store = SharedStore();
        const std::lock_guard<std::mutex> lock(store.mutex);
        pBlock->pNext = store.lists.heads[nClass];
        store.lists.heads[nClass] = pBlock;
        return;
    }
    tagFREE_BLOCK*& head = t_own.lists.heads[nClass];
    if (head == nullptr) {
        t_retirement.bArmed = true;
    }
    pBlock->pNext = head;
    head = pBlock;
}
