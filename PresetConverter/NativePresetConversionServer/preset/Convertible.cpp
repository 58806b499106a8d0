/*
 * Pairs AllocateMemory with FreeMemory for every object deleted through IConvertible.
 */
#include "preset/Convertible.h"

#include "platform/Memory.h"

void* IConvertible::operator new(std::size_t nSize) {
    return AllocateMemory(nSize);
}

void IConvertible::operator delete(void* p) noexcept {
    FreeMemory(p);
}
