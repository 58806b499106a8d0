#pragma once
#include "platform/Types.h"

class CObject;

// Run-time class record: a class's name, its base, its schema number and, for the classes that
// can be created dynamically, a factory. Every record registers itself when the library loads,
// so that a class can be found by name.
class CRuntimeClass {
public:
    static constexpr UINT kNoSchema = 0xFFFF;

    CRuntimeClass(const char* lpszClassName, UINT nSchema, CObject* (*pfnCreateObject)(),
                  const CRuntimeClass* pBaseClass);
    CRuntimeClass(const CRuntimeClass&) = delete;
    CRuntimeClass& operator=(const CRuntimeClass&) = delete;

    // A new object of this class, or null when the class cannot be created dynamically.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    // The registered class of that name, or null.
    static const CRuntimeClass* FromName(const char* lpszClassName);

    const char* const m_lpszClassName;
    const UINT m_nSchema;
    CObject* (*const m_pfnCreateObject)();
    const CRuntimeClass* const m_pBaseClass;

private:
    const CRuntimeClass* m_pNextClass;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// Declares the run-time class of a class derived from CObject.
#define DECLARE_RUNTIME_CLASS(class_name)                                                          \
public:                                                                                            \
    static const CRuntimeClass class##class_name;                                                  \
    const CRuntimeClass* GetRuntimeClass() const override;

// Defines it; pfnCreate is the class's factory or nullptr.
#define IMPLEMENT_RUNTIME_CLASS(class_name, base_name, schema, pfnCreate)                          \
    const CRuntimeClass class_name::class##class_name(#class_name, schema, pfnCreate,              \
                                                      RUNTIME_CLASS(base_name));                   \
    const CRuntimeClass* class_name::GetRuntimeClass() const {                                     \
        return RUNTIME_CLASS(class_name);                                                          \
    }
