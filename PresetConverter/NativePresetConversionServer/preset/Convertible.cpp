#include "preset/Convertible.h"

#include "platform/Memory.h"

void* IConvertible::operator new(std::size_t nSize) {
    return AllocateBlock(nSize);
}

void IConvertible::operator delete(void* p, std::size_t nSize) noexcept {
    FreeBlock(p, nSize);
}
