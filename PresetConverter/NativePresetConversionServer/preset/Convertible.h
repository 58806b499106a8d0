#pragma once
#include "platform/Types.h"

#include <cstddef>

// Every object of a preset can say whether it follows a change of product, and follow it.
// Owners delete preset objects through this interface.
class IConvertible {
public:
    // Rewrites the object in place for the target product.
    virtual void Convert(int nProduct) = 0;
    virtual bool CanConvert(int nProduct) const = 0;
    virtual ~IConvertible() = default;

    // From the platform's allocator, so that exhausted memory raises the memory error.
    static void* operator new(std::size_t nSize);
    static void operator delete(void* p) noexcept;

protected:
    IConvertible() = default;
    IConvertible(const IConvertible&) = default;
    IConvertible& operator=(const IConvertible&) = default;
};
