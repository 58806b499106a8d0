#pragma once
#include "platform/RuntimeClass.h"

#include <cstddef>

class CArchive;
class CDumpContext;

// Root of the class hierarchy: run-time class query, persistence and diagnostics. Objects are
// allocated through the platform's allocator, so that exhausted memory raises the memory error.
class CObject {
public:
    static const CRuntimeClass classCObject;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const;
    virtual void Dump(CDumpContext& dc) const;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static void* operator new(std::size_t nSize);
    static void operator delete(void* p) noexcept;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
