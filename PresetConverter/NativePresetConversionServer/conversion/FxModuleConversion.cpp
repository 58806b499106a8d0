// An effect module's side of a conversion: its flag parameter, whether it follows a product
// change, and its effect number and parameter list rewritten for the target product.
//
// A type-0x14 module has one layout per product: effect 100 with five parameters on 0x56,
// effect 101 with seven on 0x58, effect 102 with six on 0x57 and 0x5A. Each move between two
// layouts below is one block: the parameter edit that Convert makes and, beside it, where
// ConvertParamIndex sends a link's parameter index, so that the two stay in step.

#include "conversion/ModuleCodes.h"
#include "preset/FxModule.h"
#include "preset/Products.h"
#include "sysex/FailureWords.h"

#include <string>

namespace {
using CParamArray = CArray<tagPARAM, tagPARAM>;

constexpr int kEffect600Param6Index = 6;
constexpr tagPARAM kEffect600Param6 = {99, 0};
constexpr int kLastParamIndex = 255;

// One move of a type-0x14 module from the layout of one product to that of another.
struct tagTYPE14_MOVE {
    WORD nEffectId; // set first, before the parameter count is checked
    int nMinParams; // fewer raise the invalid-argument error
    void (*pfnMoveParams)(CParamArray& params);
    int (*pfnMoveIndex)(int p); // the new index of parameter p, or kCannotFollow
};

// 0x56 to 0x57 or 0x5A: (p0, p1, p2, p3, p4) -> (p0, p1, p2, 0, p3, p4); a shorter list grows
// to four parameters.
void Params56ToNew(CParamArray& params) {
    params.InsertAt(3, kZeroParam);
}
int Index56ToNew(int p) {
    return p < 3 ? p : p + 1;
}
const tagTYPE14_MOVE k56ToNew = {kEffect102, 0, Params56ToNew, Index56ToNew};

// 0x56 to 0x58: (p0, ..., p4) -> (p0, ..., p4, 0, 0).
void Params56To58(CParamArray& params) {
    params.Add(kZeroParam);
    params.Add(kZeroParam);
}
int Index56To58(int p) {
    return p;
}
const tagTYPE14_MOVE k56To58 = {kEffect101, 0, Params56To58, Index56To58};

// 0x57 or 0x5A to 0x56: (p0, p1, p2, p3, p4, p5) -> (p0, p1, p2, p4, p5).
void ParamsNewTo56(CParamArray& params) {
    params.RemoveAt(3);
}
int IndexNewTo56(int p) {
    if (p == 3) {
        return kCannotFollow;
    }
    return p < 3 ? p : p - 1;
}
const tagTYPE14_MOVE kNewTo56 = {kEffect100, 4, ParamsNewTo56, IndexNewTo56};

// 0x57 or 0x5A to 0x58: (p0, p1, p2, p3, p4, p5) -> (p0, p1, p2, p4, p5, 0, p3); a shorter list
// grows to seven parameters first.
void ParamsNewTo58(CParamArray& params) {
    params.InsertAt(6, kZeroParam);
    const tagPARAM p3 = params.GetAt(3);
    params.RemoveAt(3);
    params.Add(p3);
}
int IndexNewTo58(int p) {
    if (p == 3) {
        return 6;
    }
    return p < 3 ? p : p - 1;
}
const tagTYPE14_MOVE kNewTo58 = {kEffect101, 0, ParamsNewTo58, IndexNewTo58};

// 0x58 to 0x56: (p0, ..., p6) -> (p0, ..., p4).
void Params58To56(CParamArray& params) {
    params.RemoveAt(6);
    params.RemoveAt(5);
}
int Index58To56(int p) {
    return p <= 4 ? p : kCannotFollow;
}
const tagTYPE14_MOVE k58To56 = {kEffect100, 7, Params58To56, Index58To56};

// 0x58 to 0x57 or 0x5A: (p0, ..., p6) -> (p0, p1, p2, p6, p3, p4).
void Params58ToNew(CParamArray& params) {
    const tagPARAM p6 = params.GetAt(6);
    params.RemoveAt(6);
    params.RemoveAt(5);
    params.InsertAt(3, p6);
}
int Index58ToNew(int p) {
    switch (p) {
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        return kCannotFollow;
    case 6:
        return 3;
    default:
        return p < 3 ? p : p - 1;
    }
}
const tagTYPE14_MOVE k58ToNew = {kEffect102, 7, Params58ToNew, Index58ToNew};

// The move of a type-0x14 module of product nSource to nTarget; null when it keeps its layout.
const tagTYPE14_MOVE* Type14Move(int nSource, int nTarget) {
    if (nSource == kProduct56) {
        if (IsNew(nTarget)) {
            return &k56ToNew;
        }
        return nTarget == kProduct58 ? &k56To58 : nullptr;
    }
    if (IsNew(nSource)) {
        if (nTarget == kProduct56) {
            return &kNewTo56;
        }
        return nTarget == kProduct58 ? &kNewTo58 : nullptr;
    }
    if (nSource == kProduct58) {
        if (nTarget == kProduct56) {
            return &k58To56;
        }
        return IsNew(nTarget) ? &k58ToNew : nullptr;
    }
    return nullptr;
}
} // namespace

BYTE CFxModule::GetFlagParamIndex() const {
    switch (m_nType) {
    case kTypeQ:
        return 1;
    case kTypeR:
        return 0;
    case kTypeD:
        return 1;
    case kTypeN:
        return m_nProductId == kProduct57 ? 0 : 1;
    default:
        return (m_nType >= kTypeS && m_nType <= kTypeW) ? 1 : kNoFlagParam;
    }
}

bool CFxModule::IsFlagSet() const {
    const int i = GetFlagParamIndex();
    if (i >= m_params.GetSize()) {
        const std::string strModule = "a module of type " + CodeText(m_nType);
        CInvalidArgException::Throw(
            (i == kNoFlagParam ? strModule + " has no flag parameter"
                               : strModule + " keeps its flag in parameter " + std::to_string(i) +
                                     "; this one has " + CountText(m_params.GetSize(), "parameter"))
                .c_str());
    }
    return m_params.GetAt(i).nValue != 0;
}

bool CFxModule::CanConvert(int nProduct) const {
    switch (m_nProductId) {
    case kProduct56:
        return true;
    case kProduct58:
        return IsOld(nProduct) || IsNew(nProduct);
    case kProduct57:
        if (IsOld(nProduct)) {
            return (m_nType == kTypeD || m_nType == kTypeN) ? !IsFlagSet() : true;
        }
        if (nProduct == kProduct5A) {
            return m_nEffectId != kEffect2100;
        }
        return nProduct == kProduct57;
    case kProduct5A:
        if (IsOld(nProduct)) {
            if (m_nType == kTypeS) {
                return m_nEffectId != kEffect2101;
            }
            return m_nType == kTypeD ? !IsFlagSet() : true;
        }
        if (nProduct == kProduct57) {
            return m_nEffectId != kEffect2101;
        }
        return nProduct == kProduct5A;
    default:
        return false;
    }
}

void CFxModule::Convert(int nProduct) {
    if (m_nType == kType14) {
        if (const tagTYPE14_MOVE* pMove = Type14Move(m_nProductId, nProduct)) {
            m_nEffectId = pMove->nEffectId;
            if (m_params.GetSize() < pMove->nMinParams) {
                CInvalidArgException::Throw(("the amp module (type " + CodeText(m_nType) +
                                             ") has " + CountText(m_params.GetSize(), "parameter") +
                                             "; its conversion to " +
                                             CodeText(static_cast<BYTE>(nProduct)) +
                                             " needs at least " + std::to_string(pMove->nMinParams))
                                                .c_str());
            }
            pMove->pfnMoveParams(m_params);
        }
    } else if (m_nEffectId == kEffect601 && nProduct == kProduct56 &&
               (IsNew(m_nProductId) || m_nProductId == kProduct58)) {
        ConvertToEffect600();
    }
}

bool CFxModule::ConvertParamIndex(BYTE& nParam, int nProduct) const {
    const tagTYPE14_MOVE* pMove = m_nType == kType14 ? Type14Move(m_nProductId, nProduct) : nullptr;
    if (pMove == nullptr) {
        return true;
    }
    const int q = pMove->pfnMoveIndex(nParam);
    if (q == kCannotFollow || q > kLastParamIndex) {
        return false;
    }
    nParam = static_cast<BYTE>(q);
    return true;
}

void CFxModule::ConvertToEffect600() {
    const WORD nFormerEffect = m_nEffectId;
    m_nEffectId = kEffect600;
    if (m_params.GetSize() > 0) {
        m_params.ElementAt(0).nValue = 0;
    }
    if (m_params.GetSize() <= kEffect600Param6Index) {
        CInvalidArgException::Throw(("the module of type " + CodeText(m_nType) + " and effect " +
                                     std::to_string(nFormerEffect) + " has " +
                                     CountText(m_params.GetSize(), "parameter") + "; as effect " +
                                     std::to_string(kEffect600) + " it needs at least " +
                                     std::to_string(kEffect600Param6Index + 1))
                                        .c_str());
    }
    m_params.SetAt(kEffect600Param6Index, kEffect600Param6);
}

void CFxModule::SetZeroParams(int nCount) {
    m_params.RemoveAll();
    for (int i = 0; i < nCount; ++i) {
        m_params.Add(kZeroParam);
    }
}
