// Every plain new of this program, the standard strings behind CString and the byte arrays of
// messages included, goes through the platform's allocator, so that the allocation hook counts
// it and can make it fail. A failing plain new raises std::bad_alloc, as it does in the library's
// own build; the platform's allocator takes memory from malloc, so a plain delete frees it there.

#include "platform/Memory.h"
#include "platform/MemoryException.h"

#include <new>

namespace {
void* Allocate(std::size_t nBytes) {
    try {
        return AllocateMemory(nBytes);
    } catch (CMemoryException*) {
        throw std::bad_alloc();
    }
}

void* AllocateOrNull(std::size_t nBytes) noexcept {
    try {
        return AllocateMemory(nBytes);
    } catch (CMemoryException*) {
        return nullptr;
    }
}
} // namespace

void* operator new(std::size_t nBytes) {
    return Allocate(nBytes);
}

void* operator new[](std::size_t nBytes) {
    return Allocate(nBytes);
}

void* operator new(std::size_t nBytes, const std::nothrow_t&) noexcept {
    return AllocateOrNull(nBytes);
}

void* operator new[](std::size_t nBytes, const std::nothrow_t&) noexcept {
    return AllocateOrNull(nBytes);
}

void operator delete(void* p) noexcept {
    FreeMemory(p);
}

void operator delete[](void* p) noexcept {
    FreeMemory(p);
}

void operator delete(void* p, std::size_t) noexcept {
    FreeMemory(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    FreeMemory(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    FreeMemory(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
    FreeMemory(p);
}
