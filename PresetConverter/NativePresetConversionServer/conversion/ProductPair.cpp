#include "conversion/ProductPair.h"

#include "conversion/ConversionRecord.h"
#include "conversion/ModuleCodes.h"
#include "platform/InvalidArgException.h"
#include "preset/Preset.h"
#include "preset/Products.h"
#include "sysex/FailureWords.h"

#include <cstdint>
#include <memory>
#include <string>

// One block per pair of products, each holding the pair's whole rule in this order: the refusal
// that CanConvert accepts, the structural edits, the index that a link's module ends at, and
// the move of a parameter index inside a module that the edits move (the merge and the split).
// Indices are those of the source layout unless a comment says otherwise. Parameter moves that
// follow a module's own type and product are the module's (FxModuleConversion.cpp); the modules
// that the merge and the split move have a flag parameter, so none of those applies to them.

namespace {
constexpr int kModule4 = 4;
constexpr int kModule5 = 5;
constexpr int kModule11 = 11;
constexpr int kModule12 = 12;

constexpr tagPARAM kMergedParam1 = {1, 0};
// What the merge adds to parameter 0 and the split takes away.
constexpr int kParam0Shift = 3;
// The parameters of module 4 that the split reads: 0, moved, and 1, taken out.
constexpr int kSplitParams = 2;

// A value moved by nBy wraps around as a 32-bit host's arithmetic does; the writer then widens a
// value that its width no longer holds.
int ShiftedValue(int nValue, int nBy) {
    return static_cast<int>(static_cast<std::uint32_t>(nValue) + static_cast<std::uint32_t>(nBy));
}

// The modules that a pair's rule works on: with fewer, the preset cannot follow it.
void RequireModules(const CPreset& preset, int nCount) {
    const int nHas = preset.m_modules.GetSize();
    if (nHas < nCount) {
        CInvalidArgException::Throw(("a " + CodeText(preset.m_nProductId) +
                                     " preset needs at least " + std::to_string(nCount) +
                                     " modules; this one has " + std::to_string(nHas))
                                        .c_str());
    }
}

bool AcceptsNoRefusal(const CPreset&, const CFxModule&) {
    return false;
}
void NoEdits(CPreset&, CConversionRecord*) {}
int SameModule(const CPreset&, int a) {
    return a;
}
bool NoParamMoves(const CPreset&, int, int&) {
    return true;
}

// Same product, 0x56 and 0x58 either way, and any product that is not one of the four.
const CProductPair kUnchanged = {AcceptsNoRefusal, NoEdits, SameModule, NoParamMoves};

// ---- 0x56 or 0x58 to 0x57 ---------------------------------------------------------------------
// A new 'd' module before source module 5 and a new 'n' module before source module 11 (index
// 12 once the first is in): source modules 5 to 10 move up by one, those from 11 on by two.
void EditOldTo57(CPreset& preset, CConversionRecord* pRecord) {
    RequireModules(preset, kModule11);
    preset.InsertNewDModule(kModule5, pRecord);
    preset.InsertNewNModule(kModule12, pRecord);
}
int ModuleOldTo57(const CPreset&, int a) {
    if (a < kModule5) {
        return a;
    }
    return a < kModule11 ? a + 1 : a + 2;
}
const CProductPair kOldTo57 = {AcceptsNoRefusal, EditOldTo57, ModuleOldTo57, NoParamMoves};

// ---- 0x56 or 0x58 to 0x5A ---------------------------------------------------------------------
// A new 'd' module before source module 5, which with the modules after it moves up by one, and
// a new modifier.
void EditOldTo5A(CPreset& preset, CConversionRecord* pRecord) {
    RequireModules(preset, kModule5);
    preset.InsertNewDModule(kModule5, pRecord);
    preset.AddNewModifier(pRecord);
}
int ModuleOldTo5A(const CPreset&, int a) {
    return a < kModule5 ? a : a + 1;
}
const CProductPair kOldTo5A = {AcceptsNoRefusal, EditOldTo5A, ModuleOldTo5A, NoParamMoves};

// ---- 0x57 to 0x56 or 0x58 ---------------------------------------------------------------------
// Source modules 12 and 5 go; those between move down by one, those after 12 by two.
void Edit57ToOld(CPreset& preset, CConversionRecord* pRecord) {
    RequireModules(preset, kModule12 + 1);
    preset.RemoveModule(kModule12, pRecord);
    preset.RemoveModule(kModule5, pRecord);
}
int Module57ToOld(const CPreset&, int a) {
    if (a == kModule5 || a == kModule12) {
        return kCannotFollow;
    }
    if (a < kModule5) {
        return a;
    }
    return a < kModule12 ? a - 1 : a - 2;
}
const CProductPair k57ToOld = {AcceptsNoRefusal, Edit57ToOld, Module57ToOld, NoParamMoves};

// ---- 0x57 to 0x5A -----------------------------------------------------------------------------
// Module 12 merges into module 4 when its flag is set: module 4 becomes module 12 as an 'S'
// module of effect 2101, parameter 0 raised by 3 and a parameter 1 put in. Module 12 goes in
// any case (the modules after it move down by one), and a new modifier comes.
// The effect-2100 module that refuses first is accepted when its flag or that of module 4 is
// clear.
bool Accepts57To5A(const CPreset& preset, const CFxModule& refusing) {
    if (refusing.m_nType != kTypeN) {
        return false;
    }
    if (!refusing.IsFlagSet()) {
        return true; // module 4 is not read
    }
    RequireModules(preset, kModule4 + 1);
    return !preset.m_modules.GetAt(kModule4)->IsFlagSet();
}
void MergeModule12IntoModule4(CPreset& preset, CConversionRecord* pRecord) {
    const CFxModule& module12 = *preset.m_modules.GetAt(kModule12);
    if (!module12.IsFlagSet()) {
        return;
    }
    CFxModule& module4 = *preset.m_modules.GetAt(kModule4);
    module4.Copy(module12);
    module4.m_nType = kTypeS;
    module4.m_nEffectId = kEffect2101;
    tagPARAM& param0 = module4.m_params.ElementAt(0);
    param0.nValue = ShiftedValue(param0.nValue, kParam0Shift);
    module4.m_params.InsertAt(1, kMergedParam1);
    if (pRecord != nullptr) {
        pRecord->ModuleMerged(kModule12, kModule4);
    }
}
void Edit57To5A(CPreset& preset, CConversionRecord* pRecord) {
    RequireModules(preset, kModule12 + 1);
    MergeModule12IntoModule4(preset, pRecord);
    preset.RemoveModule(kModule12, pRecord);
    preset.AddNewModifier(pRecord);
}
int Module57To5A(const CPreset& preset, int a) {
    if (a < kModule12) {
        return a;
    }
    if (a == kModule12) {
        RequireModules(preset, kModule12 + 1); // its flag decides
        return preset.m_modules.GetAt(kModule12)->IsFlagSet() ? kModule4 : kCannotFollow;
    }
    return a - 1;
}
// Module 12, merged: the parameter put in at 1 moves those from 1 on up by one. No other
// module's parameters move, whatever its effect.
bool Param57To5A(const CPreset&, int a, int& p) {
    if (a == kModule12 && p >= 1) {
        p += 1;
    }
    return true;
}
const CProductPair k57To5A = {Accepts57To5A, Edit57To5A, Module57To5A, Param57To5A};

// ---- 0x5A to 0x56 or 0x58 ---------------------------------------------------------------------
// Source module 5 goes; the modules after it move down by one.
void Edit5AToOld(CPreset& preset, CConversionRecord* pRecord) {
    RequireModules(preset, kModule5 + 1);
    preset.RemoveModule(kModule5, pRecord);
}
int Module5AToOld(const CPreset&, int a) {
    if (a == kModule5) {
        return kCannotFollow;
    }
    return a < kModule5 ? a : a - 1;
}
const CProductPair k5AToOld = {AcceptsNoRefusal, Edit5AToOld, Module5AToOld, NoParamMoves};

// ---- 0x5A to 0x57 -----------------------------------------------------------------------------
// Module 4 splits: a new 'n' module of effect 2100 comes in at index 12 (the modules from 12 on
// move up by one). When module 4 has effect 2101, the new module is module 4 without its
// parameter 1 and with parameter 0 lowered by 3 (flag set) or cleared (flag clear); otherwise it
// has two zero parameters. Module 4 stays, as effect 900 with five zero parameters.
// The module that refuses first is accepted when it is an 'S' module.
bool Accepts5ATo57(const CPreset&, const CFxModule& refusing) {
    return refusing.m_nType == kTypeS;
}
// Module 4 moved by the split: parameter 0 moves, and parameter 1 goes.
void RequireSplitParams(const CFxModule& module4) {
    const int nHas = module4.m_params.GetSize();
    if (nHas < kSplitParams) {
        CInvalidArgException::Throw(("module " + std::to_string(kModule4) + " (type " +
                                     CodeText(module4.m_nType) + ", effect " +
                                     std::to_string(module4.m_nEffectId) + ") has " +
                                     CountText(nHas, "parameter") + "; its split needs at least " +
                                     std::to_string(kSplitParams))
                                        .c_str());
    }
}
bool SplitMovesModule4(const CPreset& preset) {
    return preset.m_modules.GetAt(kModule4)->m_nEffectId == kEffect2101;
}
void Edit5ATo57(CPreset& preset, CConversionRecord* pRecord) {
    RequireModules(preset, kModule12);
    CFxModule& module4 = *preset.m_modules.GetAt(kModule4);
    std::unique_ptr<CFxModule> pSplit(new CFxModule);
    const bool bMovesModule4 = SplitMovesModule4(preset);
    if (bMovesModule4) {
        RequireSplitParams(module4);
        pSplit->Copy(module4);
        tagPARAM& param0 = pSplit->m_params.ElementAt(0);
        param0.nValue = pSplit->IsFlagSet() ? ShiftedValue(param0.nValue, -kParam0Shift) : 0;
        pSplit->m_params.RemoveAt(1);
    } else {
        pSplit->SetZeroParams(kNModuleParams);
    }
    pSplit->m_nType = kTypeN;
    pSplit->m_nEffectId = kEffect2100;
    pSplit->m_nProductId = preset.m_nProductId;
    preset.InsertModule(kModule12, pSplit.get(), pRecord);
    pSplit.release();
    if (bMovesModule4 && pRecord != nullptr) {
        pRecord->ModuleSplit(kModule4, kModule12);
    }
    module4.m_nEffectId = kEffect900;
    module4.SetZeroParams(kDModuleParams);
}
int Module5ATo57(const CPreset& preset, int a) {
    if (a == kModule4) {
        RequireModules(preset, kModule4 + 1); // its effect decides
        return SplitMovesModule4(preset) ? kModule12 : kModule4;
    }
    return a < kModule12 ? a : a + 1;
}
// Module 4, moved by the split: parameter 1 goes, so those after it move down by one (and a
// link to parameter 1 lands on parameter 0). No other module's parameters move, also not those
// of another effect-2101 module.
bool Param5ATo57(const CPreset& preset, int a, int& p) {
    if (a == kModule4 && SplitMovesModule4(preset) && p >= 1) {
        p -= 1;
    }
    return true;
}
const CProductPair k5ATo57 = {Accepts5ATo57, Edit5ATo57, Module5ATo57, Param5ATo57};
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
