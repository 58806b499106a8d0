#include "platform/Memory.h"

#include "platform/MemoryException.h"

#include <cstdlib>

void* AllocateMemory(std::size_t nBytes) {
    void* p = std::malloc(nBytes == 0 ? 1 : nBytes);
    if (p == nullptr) {
        CMemoryException::Throw();
    }
    return p;
}

void FreeMemory(void* p) noexcept {
    std::free(p);
}
