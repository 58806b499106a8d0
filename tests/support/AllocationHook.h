#pragma once
// The platform's allocation hook, set for one scope: counts allocations and, given a number,
// makes that allocation raise the memory error. The hook is cleared however the scope ends.
//
//   CAllocationHookScope hook;      // count only
//   ... ; EXPECT_LT(hook.GetCount(), 64u);
//   CAllocationHookScope failing(3); // the third allocation from here fails

#include "platform/TestSeams.h"

class CAllocationHookScope {
public:
    explicit CAllocationHookScope(ULONGLONG nFailAt = 0) { SetAllocationHook(nFailAt); }
    ~CAllocationHookScope() { ClearAllocationHook(); }
    CAllocationHookScope(const CAllocationHookScope&) = delete;
    CAllocationHookScope& operator=(const CAllocationHookScope&) = delete;

    ULONGLONG GetCount() const { return GetAllocationCount(); }
};
