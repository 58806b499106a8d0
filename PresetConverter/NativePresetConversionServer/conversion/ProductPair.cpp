#include "conversion/ProductPair.h"

#include "conversion/ModuleCodes.h"
#include "preset/Preset.h"
#include "preset/Products.h"

namespace {
constexpr int kModule4 = 4;
constexpr int kModule5 = 5;
constexpr int kModule11 = 11;
constexpr int kModule12 = 12;
constexpr int kModule13 = 13;

bool AcceptsNoRefusal(const CPreset&, const CFxModule&) {
    return false;
}
void NoEdits(CPreset&) {}
int SameModule(const CPreset&, int a) {
    return a;
}
bool NoParamMoves(const CPreset&, int, int&) {
    return true;
}

// 0x56 or 0x58 to 0x57: a new 'd' module before source module 5 and a new 'n' module before
// source module 11 (index 12 once the first is in).
void EditOldTo57(CPreset& preset) {
    preset.InsertNewDModule(kModule5);
    preset.InsertNewNModule(kModule12);
}
int ModuleOldTo57(const CPreset&, int a) {
    if (a < kModule5) {
        return a;
    }
    return a < kModule11 ? a + 1 : a + 2;
}

// 0x56 or 0x58 to 0x5A: a new 'd' module before source module 5, and a new modifier.
void EditOldTo5A(CPreset& preset) {
    preset.InsertNewDModule(kModule5);
    preset.AddNewModifier();
}
int ModuleOldTo5A(const CPreset&, int a) {
    return a < kModule5 ? a : a + 1;
}

// 0x57 to 0x56 or 0x58: source modules 12 and 5 go.
void Edit57ToOld(CPreset& preset) {
    preset.RemoveModule(kModule12);
    preset.RemoveModule(kModule5);
}
int Module57ToOld(const CPreset&, int a) {
    if (a == kModule5 || a == kModule12) {
        return CProductPair::kCannotFollow;
    }
    if (a < kModule5) {
        return a;
    }
    return a < kModule12 ? a - 1 : a - 2;
}

// 0x57 to 0x5A: module 12 merges into module 4 when its flag is set and goes; a new modifier.
// The merge puts a parameter in at index 1 of what was module 12.
bool Accepts57To5A(const CPreset& preset, const CFxModule& refusing) {
    if (refusing.m_nType != kTypeN) {
        return false;
    }
    return !refusing.IsFlagSet() || !preset.m_modules.GetAt(kModule4)->IsFlagSet();
}
void Edit57To5A(CPreset& preset) {
    preset.MergeModule12IntoModule4();
    preset.RemoveModule(kModule12);
    preset.AddNewModifier();
}
int Module57To5A(const CPreset& preset, int a) {
    if (a < kModule12) {
        return a;
    }
    if (a == kModule12) {
        return preset.m_modules.GetAt(kModule12)->IsFlagSet() ? kModule4
                                                              : CProductPair::kCannotFollow;
    }
    return a - 1;
}
bool Param57To5A(const CPreset&, int a, int& p) {
    if (a == kModule12 && p >= 1) {
        p += 1;
    }
    return true;
}

// 0x5A to 0x56 or 0x58: source module 5 goes.
void Edit5AToOld(CPreset& preset) {
    preset.RemoveModule(kModule5);
}
int Module5AToOld(const CPreset&, int a) {
    if (a == kModule5) {
        return CProductPair::kCannotFollow;
    }
    return a < kModule5 ? a : a - 1;
}

// 0x5A to 0x57: module 4 splits; an effect-2101 module 4 moves to index 12 without its
// parameter 1, and every module from 12 on moves up by one.
bool Accepts5ATo57(const CPreset&, const CFxModule& refusing) {
    return refusing.m_nType == kTypeS;
}
void Edit5ATo57(CPreset& preset) {
    preset.SplitModule4();
}
bool MovesModule4(const CPreset& preset) {
    return preset.m_modules.GetAt(kModule4)->m_nEffectId == kEffect2101;
}
int Module5ATo57(const CPreset& preset, int a) {
    if (a == kModule4) {
        return MovesModule4(preset) ? kModule12 : kModule4;
    }
    return a < kModule12 ? a : a + 1;
}
bool Param5ATo57(const CPreset& preset, int a, int& p) {
    if (a == kModule4 && MovesModule4(preset) && p >= 1) {
        p -= 1;
    }
    return true;
}

const CProductPair kUnchanged = {AcceptsNoRefusal, NoEdits, SameModule, NoParamMoves};
const CProductPair kOldTo57 = {AcceptsNoRefusal, EditOldTo57, ModuleOldTo57, NoParamMoves};
const CProductPair kOldTo5A = {AcceptsNoRefusal, EditOldTo5A, ModuleOldTo5A, NoParamMoves};
const CProductPair k57ToOld = {AcceptsNoRefusal, Edit57ToOld, Module57ToOld, NoParamMoves};
const CProductPair k57To5A = {Accepts57To5A, Edit57To5A, Module57To5A, Param57To5A};
const CProductPair k5AToOld = {AcceptsNoRefusal, Edit5AToOld, Module5AToOld, NoParamMoves};
const CProductPair k5ATo57 = {Accepts5ATo57, Edit5ATo57, Module5ATo57, Param5ATo57};

bool IsOld(int nProduct) {
    return nProduct == kProduct56 || nProduct == kProduct58;
}
} // namespace

const CProductPair& CProductPair::For(int nSource, int nTarget) {
    if (IsOld(nSource)) {
        if (nTarget == kProduct57) {
            return kOldTo57;
        }
        if (nTarget == kProduct5A) {
            return kOldTo5A;
        }
    } else if (nSource == kProduct57) {
        if (IsOld(nTarget)) {
            return k57ToOld;
        }
        if (nTarget == kProduct5A) {
            return k57To5A;
        }
    } else if (nSource == kProduct5A) {
        if (IsOld(nTarget)) {
            return k5AToOld;
        }
        if (nTarget == kProduct57) {
            return k5ATo57;
        }
    }
    return kUnchanged;
}
