#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

// Memory handed to a caller of the C API, which one function releases whatever it holds: each
// block starts with what takes down its content, nothing for plain bytes and texts.
class CHandedOut {
public:
    using Destroy = void (*)(void* pContent);

    // nBytes for the caller; raises the memory error when there is no room.
    static void* Allocate(std::size_t nBytes, Destroy pfnDestroy = nullptr);
    // An object of T, which Free destroys.
    template <class T, class... TArgs> static T* New(TArgs&&... args) {
        void* p = Allocate(sizeof(T));
        T* pObject = nullptr;
        try {
            pObject = new (p) T(std::forward<TArgs>(args)...);
        } catch (...) {
            Free(p); // nothing to destroy: the object was never made
            throw;
        }
        SetDestroy(p, [](void* pContent) { static_cast<T*>(pContent)->~T(); });
        return pObject;
    }
    // The text with its terminating zero.
    static char* Text(const std::string& strText);
    static std::uint8_t* Bytes(const std::vector<std::uint8_t>& bytes);
    // What Free does to the content of memory from Allocate before it releases it.
    static void SetDestroy(void* p, Destroy pfnDestroy);
    // Releases what Allocate handed out; NULL is allowed.
    static void Free(void* p) noexcept;
};
