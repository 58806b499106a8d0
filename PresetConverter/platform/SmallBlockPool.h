#pragma once
#include <cstddef>

// Blocks of up to kLargest bytes, whose size is known again when they are freed: a preset and
// each of its copies are hundreds of such blocks (modules, modifiers, their value lists,
// messages), made and freed again for every preset converted. Each thread keeps lists of free
// blocks by size, so that taking and giving back a block touches nothing shared; blocks come
// from larger pieces of the system's memory and are kept for reuse, never returned to it. The
// blocks of a thread that ends go to a shared store, from which other threads take them.
class CSmallBlockPool {
public:
    static constexpr std::size_t kGranule = 16; // sizes are rounded up to a multiple
    static constexpr std::size_t kLargest = 512;

    // A block of nBytes (1 to kLargest), aligned to kGranule; null when memory is exhausted.
    static void* Allocate(std::size_t nBytes) noexcept;
    // Gives back a block that Allocate returned for the same nBytes.
    static void Free(void* p, std::size_t nBytes) noexcept;

    CSmallBlockPool() = delete;
};
