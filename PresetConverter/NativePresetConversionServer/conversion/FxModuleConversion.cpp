// An effect module's side of a conversion: its flag parameter, whether it follows a product
// change, and its effect number and parameter list rewritten for the target product. Each row
// of Convert's edits stands beside the row of ConvertParamIndex that follows its moves.

#include "conversion/ModuleCodes.h"
#include "preset/FxModule.h"
#include "preset/Products.h"

namespace {
constexpr tagPARAM kZeroParam = {0, 0};
constexpr tagPARAM kEffect600Param6 = {99, 0};
constexpr int kLastParamIndex = 255;

bool IsOld(int nProduct) {
    return nProduct == kProduct56 || nProduct == kProduct58;
}
bool IsNew(int nProduct) {
    return nProduct == kProduct57 || nProduct == kProduct5A;
}

void RequireParams(const CFxModule& module, int nCount) {
    if (module.m_params.GetSize() < nCount) {
        CInvalidArgException::Throw();
    }
}

// Maps p to q; false for an index a byte cannot hold.
bool MoveTo(BYTE& nParam, int q) {
    if (q < 0 || q > kLastParamIndex) {
        return false;
    }
    nParam = static_cast<BYTE>(q);
    return true;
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
        CInvalidArgException::Throw();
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
    const bool bType14 = m_nType == kType14;
    if (m_nProductId == kProduct56) {
        if (bType14 && IsNew(nProduct)) {
            // (p0, p1, p2, p3, ...) -> (p0, p1, p2, 0, p3, ...)
            m_nEffectId = kEffect102;
            m_params.InsertAt(3, kZeroParam);
        } else if (bType14 && nProduct == kProduct58) {
            // (p0, ..., p4) -> (p0, ..., p4, 0, 0)
            m_nEffectId = kEffect101;
            m_params.Add(kZeroParam);
            m_params.Add(kZeroParam);
        }
    } else if (IsNew(m_nProductId)) {
        if (nProduct == kProduct56 && bType14) {
            // (p0, p1, p2, p3, p4, p5) -> (p0, p1, p2, p4, p5)
            m_nEffectId = kEffect100;
            RequireParams(*this, 4);
            m_params.RemoveAt(3);
        } else if (nProduct == kProduct56 && m_nEffectId == kEffect601) {
            ConvertToEffect600();
        } else if (nProduct == kProduct58 && bType14) {
            // (p0, p1, p2, p3, p4, p5) -> (p0, p1, p2, p4, p5, 0, p3)
            m_nEffectId = kEffect101;
            m_params.InsertAt(6, kZeroParam);
            const tagPARAM p3 = m_params.GetAt(3);
            m_params.RemoveAt(3);
            m_params.Add(p3);
        }
    } else if (m_nProductId == kProduct58) {
        if (nProduct == kProduct56 && bType14) {
            // (p0, ..., p6) -> (p0, ..., p4)
            m_nEffectId = kEffect100;
            RequireParams(*this, 7);
            m_params.RemoveAt(6);
            m_params.RemoveAt(5);
        } else if (nProduct == kProduct56 && m_nEffectId == kEffect601) {
            ConvertToEffect600();
        } else if (IsNew(nProduct) && bType14) {
            // (p0, ..., p6) -> (p0, p1, p2, p6, p3, p4)
            m_nEffectId = kEffect102;
            RequireParams(*this, 7);
            const tagPARAM p6 = m_params.GetAt(6);
            m_params.RemoveAt(6);
            m_params.RemoveAt(5);
            m_params.InsertAt(3, p6);
        }
    }
}

bool CFxModule::ConvertParamIndex(BYTE& nParam, int nProduct) const {
    if (m_nType != kType14) {
        return true;
    }
    const int p = nParam;
    if (m_nProductId == kProduct56 && IsNew(nProduct)) {
        return MoveTo(nParam, p < 3 ? p : p + 1);
    }
    if (m_nProductId == kProduct58 && nProduct == kProduct56) {
        return p <= 4;
    }
    if (m_nProductId == kProduct58 && IsNew(nProduct)) {
        switch (p) {
        case 3:
            return MoveTo(nParam, 4);
        case 4:
            return MoveTo(nParam, 5);
        case 5:
            return false;
        case 6:
            return MoveTo(nParam, 3);
        default:
            return MoveTo(nParam, p < 3 ? p : p - 1);
        }
    }
    if (IsNew(m_nProductId) && nProduct == kProduct56) {
        return p != 3 && MoveTo(nParam, p < 3 ? p : p - 1);
    }
    if (IsNew(m_nProductId) && nProduct == kProduct58) {
        return MoveTo(nParam, p < 3 ? p : (p == 3 ? 6 : p - 1));
    }
    return true;
}

void CFxModule::ConvertToEffect600() {
    m_nEffectId = kEffect600;
    m_params.ElementAt(0).nValue = 0;
    m_params.SetAt(6, kEffect600Param6);
}
