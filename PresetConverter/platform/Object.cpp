/*
 * Type queries and dumps go through the virtual GetRuntimeClass, so a class without its own
 * override reports as its nearest base that has one.
 */
#include "platform/Object.h"

#include "platform/DumpContext.h"
#include "platform/Memory.h"

const CRuntimeClass CObject::classCObject("CObject", CRuntimeClass::kNoSchema, nullptr, nullptr);

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& dc) const {
    dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << this << "\n";
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

// As a class member, this hides the global placement and nothrow forms for derived classes too.
void* CObject::operator new(std::size_t nSize) {
    return AllocateMemory(nSize);
}

void CObject::operator delete(void* p) noexcept {
    FreeMemory(p);
}
