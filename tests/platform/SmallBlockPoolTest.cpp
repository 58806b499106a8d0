#include "platform/SmallBlockPool.h"
#include "platform/Memory.h"
#include "platform/Object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {
using BlockSet = std::set<void*>;

std::vector<void*> AllocateMany(std::size_t nBytes, int nCount) {
    std::vector<void*> blocks;
    for (int i = 0; i < nCount; ++i) {
        blocks.push_back(CSmallBlockPool::Allocate(nBytes));
    }
    return blocks;
}

void FreeAll(const std::vector<void*>& blocks, std::size_t nBytes) {
    for (void* p : blocks) {
        CSmallBlockPool::Free(p, nBytes);
    }
}

BlockSet AsSet(const std::vector<void*>& blocks) {
    return BlockSet(blocks.begin(), blocks.end());
}

// Sizes at the edges of the size classes, and the largest.
const std::size_t kSizes[] = {1, 15, 16, 17, 100, 511, CSmallBlockPool::kLargest};
constexpr int kCount = 300; // more than one piece of memory holds for the larger sizes
} // namespace

TEST(SmallBlockPoolTest, BlocksAreAlignedSeparateAndReusedWholeForEachSize) {
    for (std::size_t nBytes : kSizes) {
        SCOPED_TRACE(nBytes);
        const std::vector<void*> blocks = AllocateMany(nBytes, kCount);
        for (int i = 0; i < kCount; ++i) {
            ASSERT_NE(blocks[i], nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i]) % CSmallBlockPool::kGranule, 0u);
            std::memset(blocks[i], i & 0xFF, nBytes);
        }
        // Every byte of every block still holds what was written: no two blocks overlap.
        for (int i = 0; i < kCount; ++i) {
            const auto* p = static_cast<const unsigned char*>(blocks[i]);
            for (std::size_t k = 0; k < nBytes; ++k) {
                ASSERT_EQ(p[k], i & 0xFF) << "block " << i << ", byte " << k;
            }
        }
        FreeAll(blocks, nBytes);
        // A steady load takes no new memory: the same blocks come back.
        const std::vector<void*> again = AllocateMany(nBytes, kCount);
        EXPECT_EQ(AsSet(again), AsSet(blocks));
        FreeAll(again, nBytes);
    }
}

TEST(SmallBlockPoolTest, TheBlocksOfAThreadThatEndedServeTheNextThread) {
    constexpr std::size_t kBytes = 480;
    constexpr int kBlocks = 40;
    BlockSet left;
    std::thread([&] {
        const std::vector<void*> blocks = AllocateMany(kBytes, kBlocks);
        left = AsSet(blocks);
        FreeAll(blocks, kBytes);
    }).join();
    BlockSet taken;
    std::thread([&] {
        const std::vector<void*> blocks = AllocateMany(kBytes, kBlocks);
        taken = AsSet(blocks);
        FreeAll(blocks, kBytes);
    }).join();
    EXPECT_EQ(taken, left);
}

namespace {
// Made before the thread's first block, so destroyed after the thread's blocks went to the
// shared store: what it does then, it does through the store.
struct tagLATE_USER {
    void** ppFreed = nullptr;
    ~tagLATE_USER() {
        if (ppFreed == nullptr) {
            return;
        }
        void* p = CSmallBlockPool::Allocate(CSmallBlockPool::kLargest);
        std::memset(p, 0xA5, CSmallBlockPool::kLargest);
        CSmallBlockPool::Free(p, CSmallBlockPool::kLargest);
        *ppFreed = p;
    }
};
thread_local tagLATE_USER t_lateUser;
} // namespace

TEST(SmallBlockPoolTest, AThreadCanStillAllocateAndFreeAfterItsBlocksWentBack) {
    void* pFreedLate = nullptr;
    std::thread([&] {
        t_lateUser.ppFreed = &pFreedLate;
        CSmallBlockPool::Free(CSmallBlockPool::Allocate(8), 8);
    }).join();
    ASSERT_NE(pFreedLate, nullptr);
    void* pNext = nullptr;
    std::thread([&] {
        pNext = CSmallBlockPool::Allocate(CSmallBlockPool::kLargest);
        CSmallBlockPool::Free(pNext, CSmallBlockPool::kLargest);
    }).join();
    EXPECT_EQ(pNext, pFreedLate); // given back to the store, not lost
}

namespace {
class CSmallObject : public CObject {
public:
    char m_bytes[24] = {};
};
class CLargerObject : public CSmallObject {
public:
    char m_more[200] = {};
};
} // namespace

TEST(SmallBlockPoolTest, AnObjectDeletedThroughItsBaseGoesBackWithItsWholeSize) {
#ifndef PRESETCONV_SMALL_BLOCK_POOL
    GTEST_SKIP() << "built without the small-block pool";
#endif
    CSmallObject* pObject = new CLargerObject;
    void* pBlock = pObject;
    delete pObject;
    // Given back as a block of the larger size, it is the next block of that size.
    void* pAgain = AllocateBlock(sizeof(CLargerObject));
    EXPECT_EQ(pAgain, pBlock);
    FreeBlock(pAgain, sizeof(CLargerObject));
}
