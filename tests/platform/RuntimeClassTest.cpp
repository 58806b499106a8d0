/*
 * Checks the run-time description of classes: name, base, schema, lookup by name, kinds and
 * creation. The system's own classes are tested beside CCreatable, a local class registered with a
 * schema number and a creating function. Descriptions are compared by address, since each class
 * has exactly one.
 */
#include "platform/RuntimeClass.h"
#include "platform/Exception.h"
#include "platform/FileException.h"
#include "platform/InvalidArgException.h"
#include "platform/MemoryException.h"
#include "platform/WinApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// A class that can be created dynamically, as the persistent classes of the system are.
class CCreatable : public CObject {
    DECLARE_RUNTIME_CLASS(CCreatable)
};

// The function that CreateObject ends up calling for this class; the new object belongs to the
// caller.
CObject* CreateCreatable() {
    return new CCreatable;
}
} // namespace

IMPLEMENT_RUNTIME_CLASS(CCreatable, CObject, 2, CreateCreatable)

namespace {
TEST(RuntimeClassTest, RecordsNameBaseAndSchema) {
    struct Case {
        const CRuntimeClass* pClass;
        const char* lpszName;
        const CRuntimeClass* pBase;
        UINT nSchema;
    };
    // CObject has no base, and that null ends the chain that IsKindOf follows. CCreatable is the
    // one entry with a schema of its own, the 2 given at its registration.
    const Case cases[] = {
        {RUNTIME_CLASS(CObject), "CObject", nullptr, CRuntimeClass::kNoSchema},
        {RUNTIME_CLASS(CException), "CException", RUNTIME_CLASS(CObject), CRuntimeClass::kNoSchema},
        {RUNTIME_CLASS(CFileException), "CFileException", RUNTIME_CLASS(CException),
         CRuntimeClass::kNoSchema},
        {RUNTIME_CLASS(CInvalidArgException), "CInvalidArgException", RUNTIME_CLASS(CException),
         CRuntimeClass::kNoSchema},
        {RUNTIME_CLASS(CMemoryException), "CMemoryException", RUNTIME_CLASS(CException),
         CRuntimeClass::kNoSchema},
        {RUNTIME_CLASS(CWinApp), "CWinApp", RUNTIME_CLASS(CObject), CRuntimeClass::kNoSchema},
        {RUNTIME_CLASS(CCreatable), "CCreatable", RUNTIME_CLASS(CObject), 2},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.pClass->m_lpszClassName, c.lpszName);
        EXPECT_EQ(c.pClass->m_pBaseClass, c.pBase) << c.lpszName;
        EXPECT_EQ(c.pClass->m_nSchema, c.nSchema) << c.lpszName;
        EXPECT_EQ(CRuntimeClass::FromName(c.lpszName), c.pClass) << c.lpszName;
    }
    // Near misses of a real name: one letter short, one letter more, other case. A lookup that
    // compared only a prefix or ignored case would find CObject for one of them.
    for (const char* lpszUnknown : {"CNoSuchClass", "CObjec", "CObjectX", "cobject", ""}) {
        EXPECT_EQ(CRuntimeClass::FromName(lpszUnknown), nullptr) << '"' << lpszUnknown << '"';
    }
    // A null name is answered like an unknown one, without an exception.
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

// The driver's handlers tell failures apart by kind.
TEST(RuntimeClassTest, IsKindOfFollowsTheBases) {
    const CInvalidArgException e;
    EXPECT_EQ(e.GetRuntimeClass(), RUNTIME_CLASS(CInvalidArgException));
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CException)));
    EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CObject)));
    // Classes that merely share the base CException are not kinds of each other.
    EXPECT_FALSE(e.IsKindOf(RUNTIME_CLASS(CFileException)));
    EXPECT_FALSE(e.IsKindOf(RUNTIME_CLASS(CMemoryException)));
    // The relation runs only from a class up to its bases: a plain CException is not a kind of the
    // class derived from it.
    EXPECT_FALSE(CException().IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
}

TEST(RuntimeClassTest, OnlyCreatableClassesCreateObjects) {
    // CreateObject returns a plain pointer, so the smart pointer takes over its release.
    std::unique_ptr<CObject> pObject(RUNTIME_CLASS(CCreatable)->CreateObject());
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetRuntimeClass(), RUNTIME_CLASS(CCreatable));
    for (const CRuntimeClass* pClass :
         {RUNTIME_CLASS(CObject), RUNTIME_CLASS(CException), RUNTIME_CLASS(CFileException),
          RUNTIME_CLASS(CInvalidArgException), RUNTIME_CLASS(CMemoryException)}) {
        // A class registered without a creating function gives null, which the caller has to check
        // for.
        EXPECT_EQ(pClass->CreateObject(), nullptr) << pClass->m_lpszClassName;
    }
}
} // namespace
