#pragma once
// Every allocation of the platform's arrays and objects goes through here: a failure raises the
// memory error, never a standard exception.

#include "platform/Types.h"

#include <cstddef>
#include <limits>

void* AllocateMemory(std::size_t nBytes);
void FreeMemory(void* p) noexcept;

// Allocator for the standard containers behind the platform's arrays.
template <class T> struct CPlatformAllocator {
    using value_type = T;

    CPlatformAllocator() noexcept = default;
    template <class U> CPlatformAllocator(const CPlatformAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
            return static_cast<T*>(AllocateMemory(std::numeric_limits<std::size_t>::max()));
        }
        return static_cast<T*>(AllocateMemory(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { FreeMemory(p); }

    template <class U> bool operator==(const CPlatformAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const CPlatformAllocator<U>&) const noexcept {
        return false;
    }
};
