/*
 * Each record links itself into one list as it is constructed. Lookup by name walks that list,
 * while the ancestry test follows the base pointers instead. Nothing unlinks a record, so each
 * must outlive every lookup.
 */
#include "platform/RuntimeClass.h"

#include <cstring>

namespace {
// Head of the list of registered classes; constant-initialised, so registration from other
// translation units' static initialisers is safe in any order.
const CRuntimeClass* g_pFirstClass = nullptr;
} // namespace

CRuntimeClass::CRuntimeClass(const char* lpszClassName, UINT nSchema, CObject* (*pfnCreateObject)(),
                             const CRuntimeClass* pBaseClass)
    : m_lpszClassName(lpszClassName), m_nSchema(nSchema), m_pfnCreateObject(pfnCreateObject),
      m_pBaseClass(pBaseClass), m_pNextClass(g_pFirstClass) {
    // The initialiser list has already saved the former head in m_pNextClass, so the newest record
    // comes first.
    g_pFirstClass = this;
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    // Starts at this record, so a class counts as derived from itself; a null argument gives
    // FALSE.
    for (const CRuntimeClass* p = this; p != nullptr; p = p->m_pBaseClass) {
        if (p == pBaseClass) {
            return TRUE;
        }
    }
    return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* lpszClassName) {
    if (lpszClassName == nullptr) {
        return nullptr;
    }
    // Of two records with the same name, the one registered last is found.
    for (const CRuntimeClass* p = g_pFirstClass; p != nullptr; p = p->m_pNextClass) {
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0) {
            return p;
        }
    }
    return nullptr;
}
