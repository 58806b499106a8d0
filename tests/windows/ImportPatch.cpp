/*
 * Redirects a function that a loaded module imports by overwriting its entry in the module's
 * import address table. FindSlot walks the module's headers to that entry, the constructor saves
 * the old address and writes the new one, and the destructor writes the old one back. The module
 * must stay loaded until then, because the entry lies in its image.
 */
#include "ImportPatch.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// An HMODULE is the module's base address, and the offsets in its headers count bytes from there.
template <class T> T* At(HMODULE hModule, DWORD nRva) {
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(hModule) + nRva);
}

// The import address table entry of lpszFunction from lpszDll, or NULL.
void** FindSlot(HMODULE hModule, const char* lpszDll, const char* lpszFunction) {
    const auto* pDos = At<IMAGE_DOS_HEADER>(hModule, 0);
    const auto* pNt = At<IMAGE_NT_HEADERS>(hModule, static_cast<DWORD>(pDos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports =
        pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) {
        return nullptr;
    }
    for (auto* pDesc = At<IMAGE_IMPORT_DESCRIPTOR>(hModule, imports.VirtualAddress);
         pDesc->Name != 0; ++pDesc) {
        // DLL names compare without regard to case, function names below exactly.
        if (::lstrcmpiA(At<char>(hModule, pDesc->Name), lpszDll) != 0) {
            continue;
        }
        // The names stand in one table, the addresses the loader filled in in another.
        auto* pName = At<IMAGE_THUNK_DATA>(hModule, pDesc->OriginalFirstThunk);
        auto* pAddress = At<IMAGE_THUNK_DATA>(hModule, pDesc->FirstThunk);
        // Both tables run in parallel, so the two pointers must advance together; a zero entry
        // ends the names.
        for (; pName->u1.AddressOfData != 0; ++pName, ++pAddress) {
            // An import by ordinal holds a number, not the offset of a name that could be read.
            if (IMAGE_SNAP_BY_ORDINAL(pName->u1.Ordinal)) {
                continue;
            }
            const auto* pByName = At<IMAGE_IMPORT_BY_NAME>(hModule, pName->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(pByName->Name), lpszFunction) == 0) {
                return reinterpret_cast<void**>(&pAddress->u1.Function);
            }
        }
    }
    return nullptr;
}
} // namespace

CImportPatch::CImportPatch(HMODULE hModule, const char* lpszDll, const char* lpszFunction,
                           void* pfnNew) {
    void** pSlot = FindSlot(hModule, lpszDll, lpszFunction);
    if (pSlot == nullptr) {
        ADD_FAILURE() << "the module does not import " << lpszFunction << " from " << lpszDll;
        return;
    }
    m_pfnOriginal = *pSlot;
    Write(pSlot, pfnNew);
    m_pSlot = pSlot;
}

CImportPatch::~CImportPatch() {
    if (m_pSlot != nullptr) {
        Write(m_pSlot, m_pfnOriginal);
    }
}

// The table may lie in a read-only page, so it is made writable for the store and then given its
// former protection back.
void CImportPatch::Write(void** pSlot, void* pfn) {
    DWORD dwOld = 0;
    ::VirtualProtect(pSlot, sizeof *pSlot, PAGE_READWRITE, &dwOld);
    *pSlot = pfn;
    ::VirtualProtect(pSlot, sizeof *pSlot, dwOld, &dwOld);
}
