#pragma once
#include <windows.h>

// Replaces, for as long as the object lives, the address through which a loaded module calls a
// function it imports from another DLL: a test's way to watch or answer the module's calls to
// the system (its files, its message box) without changing the module.
class CImportPatch {
public:
    // Fails the test (and patches nothing) when hModule does not import lpszFunction by name
    // from lpszDll.
    CImportPatch(HMODULE hModule, const char* lpszDll, const char* lpszFunction, void* pfnNew);
    ~CImportPatch();
    CImportPatch(const CImportPatch&) = delete;
    CImportPatch& operator=(const CImportPatch&) = delete;

    bool IsPatched() const { return m_pSlot != nullptr; }
    // The address the module called before.
    void* Original() const { return m_pfnOriginal; }

private:
    static void Write(void** pSlot, void* pfn);

    void** m_pSlot = nullptr;
    void* m_pfnOriginal = nullptr;
};
