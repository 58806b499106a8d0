/*
 * Allocates blocks with a hidden head that records how to take down the content, so Free needs
 * nothing but the content pointer. Pointers passed to SetDestroy and Free must come from Allocate.
 */
#include "HandedOut.h"

#include "platform/Memory.h"

#include <cstring>

namespace {
// Ahead of the content, aligned for anything the content may be.
struct alignas(std::max_align_t) tagBLOCK_HEAD {
    CHandedOut::Destroy pfnDestroy;
};

tagBLOCK_HEAD* HeadOf(void* pContent) {
    return static_cast<tagBLOCK_HEAD*>(pContent) - 1;
}
} // namespace

void* CHandedOut::Allocate(std::size_t nBytes, Destroy pfnDestroy) {
    auto* pHead = static_cast<tagBLOCK_HEAD*>(AllocateMemory(sizeof(tagBLOCK_HEAD) + nBytes));
    pHead->pfnDestroy = pfnDestroy;
    // The head's size is a multiple of its alignment, so the content after it stays aligned too.
    return pHead + 1;
}

void CHandedOut::SetDestroy(void* p, Destroy pfnDestroy) {
    HeadOf(p)->pfnDestroy = pfnDestroy;
}

char* CHandedOut::Text(const std::string& strText) {
    char* p = static_cast<char*>(Allocate(strText.size() + 1));
    std::memcpy(p, strText.c_str(), strText.size() + 1);
    return p;
}

std::uint8_t* CHandedOut::Bytes(const std::vector<std::uint8_t>& bytes) {
    auto* p = static_cast<std::uint8_t*>(Allocate(bytes.size()));
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!bytes.empty()) {
        std::memcpy(p, bytes.data(), bytes.size());
    }
    return p;
}

void CHandedOut::Free(void* p) noexcept {
    if (p == nullptr) {
        return;
    }
    tagBLOCK_HEAD* pHead = HeadOf(p);
    if (pHead->pfnDestroy != nullptr) {
        pHead->pfnDestroy(p);
    }
    FreeMemory(pHead);
}
