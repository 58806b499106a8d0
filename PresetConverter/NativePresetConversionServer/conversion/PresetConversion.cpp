// The preset's side of a conversion: which refusals it tolerates, the order of the passes, the
// modules and modifiers that conversion creates and removes, and the links' new places. The
// rules of each pair of products, the merge and the split among them, are in CProductPair.

#include "conversion/ConversionRecord.h"
#include "conversion/ModuleCodes.h"
#include "conversion/ProductPair.h"
#include "preset/Preset.h"
#include "preset/Products.h"
#include "sysex/FailureWords.h"

#include <limits>
#include <memory>
#include <string>

namespace {
constexpr int kNewModifierLinks = 3;
// Byte 4 of each block, counted up from block 0.
constexpr int kBlockByteIndex = 4;
constexpr BYTE kBlockByteNewLayout = 7; // targets 0x57 and 0x5A
constexpr BYTE kBlockByteOldLayout = 6; // any other target

// The module a link points to, which the link's conversion reads.
void RequireLinkedModule(const CPreset& preset, BYTE nModule) {
    if (nModule >= preset.m_modules.GetSize()) {
        CInvalidArgException::Throw(("a link points to module " + std::to_string(nModule) +
                                     "; the preset has " +
                                     CountText(preset.m_modules.GetSize(), "module"))
                                        .c_str());
    }
}

std::unique_ptr<CFxModule> NewModule(int nProductId, BYTE nType, WORD nEffectId, int nParams) {
    std::unique_ptr<CFxModule> pModule(new CFxModule);
    pModule->m_nProductId = nProductId;
    pModule->m_nType = nType;
    pModule->m_nEffectId = nEffectId;
    pModule->SetZeroParams(nParams);
    return pModule;
}
} // namespace

bool CPreset::CanConvert(int nProduct) const {
    return FindRefusal(nProduct).nPart == tagREFUSAL::kNoPart;
}

CPreset::tagREFUSAL CPreset::FindRefusal(int nProduct) const {
    tagREFUSAL refusal;
    for (int i = 0; i < m_modules.GetSize(); ++i) {
        const CFxModule& module = *m_modules.GetAt(i);
        if (!module.CanConvert(nProduct)) {
            if (!CProductPair::For(m_nProductId, nProduct).AcceptsRefusal(*this, module)) {
                refusal.nPart = tagREFUSAL::kModule;
                refusal.nIndex = i;
            }
            return refusal;
        }
    }
    for (int i = 0; i < m_modifiers.GetSize(); ++i) {
        const CModifier& modifier = *m_modifiers.GetAt(i);
        if (modifier.CanConvert(nProduct)) {
            continue;
        }
        if (modifier.m_nType != kModifierKind130) {
            refusal.nPart = tagREFUSAL::kModifier;
            refusal.nIndex = i;
            refusal.nLink = modifier.FirstLinkThatCannotFollow(nProduct);
        }
        return refusal;
    }
    return refusal;
}

void CPreset::Convert(int nProduct) {
    Convert(nProduct, nullptr);
}

void CPreset::Convert(int nProduct, CConversionRecord* pRecord) {
    if (pRecord != nullptr) {
        pRecord->Start(m_modules.GetSize(), m_modifiers.GetSize());
    }
    // Links are moved against the modules in their source layout, before any edit.
    for (int i = 0; i < m_modifiers.GetSize();) {
        CModifier& modifier = *m_modifiers.GetAt(i);
        if (modifier.CanConvert(nProduct)) {
            modifier.Convert(nProduct);
            ++i;
        } else {
            RemoveModifier(i, pRecord);
        }
    }
    CProductPair::For(m_nProductId, nProduct).EditStructure(*this, pRecord);
    for (int i = 0; i < m_modules.GetSize(); ++i) {
        CFxModule& module = *m_modules.GetAt(i);
        module.Convert(nProduct);
        module.m_nPosition = static_cast<BYTE>(i);
    }
    const bool bNewLayout = nProduct == kProduct57 || nProduct == kProduct5A;
    const BYTE nFirstBlockByte = bNewLayout ? kBlockByteNewLayout : kBlockByteOldLayout;
    for (int k = 0; k < kBlockCount; ++k) {
        const int nSize = m_blocks[k].m_bytes.GetSize();
        if (nSize <= kBlockByteIndex) {
            CInvalidArgException::Throw(
                ("block " + std::to_string(k) + " has " + std::to_string(nSize) +
                 " bytes; a conversion needs at least " + std::to_string(kBlockByteIndex + 1))
                    .c_str());
        }
        m_blocks[k].m_bytes.SetAt(kBlockByteIndex, static_cast<BYTE>(nFirstBlockByte + k));
    }
    m_nProductId = static_cast<BYTE>(nProduct);
}

bool CPreset::CanConvertLink(BYTE nModule, BYTE nParam, int nProduct) const {
    if (m_nProductId != kProduct5A || nProduct == kProduct5A) {
        return true;
    }
    RequireLinkedModule(*this, nModule);
    return nParam != m_modules.GetAt(nModule)->GetFlagParamIndex();
}

bool CPreset::ConvertLink(BYTE& nModule, BYTE& nParam, int nProduct) const {
    const CProductPair& pair = CProductPair::For(m_nProductId, nProduct);
    // Where the layout drops the module, the link is cut without looking at it; any other link
    // must name a module of the preset, also one whose new index would not fit in a byte.
    const int nNewModule = pair.NewModuleIndex(*this, nModule);
    if (nNewModule == kCannotFollow) {
        return false;
    }
    RequireLinkedModule(*this, nModule);
    BYTE nNewParam = nParam;
    if (!m_modules.GetAt(nModule)->ConvertParamIndex(nNewParam, nProduct)) {
        return false;
    }
    int nMovedParam = nNewParam;
    if (!pair.MoveParamIndex(*this, nModule, nMovedParam) ||
        nMovedParam > std::numeric_limits<BYTE>::max()) {
        return false;
    }
    // 255 means unassigned, so a module that lands there or beyond cannot be named.
    if (nNewModule >= tagPARAM_LINK::kUnassigned) {
        return false;
    }
    nModule = static_cast<BYTE>(nNewModule);
    nParam = static_cast<BYTE>(nMovedParam);
    return true;
}

void CPreset::InsertModule(int nIndex, CFxModule* pModule, CConversionRecord* pRecord) {
    if (nIndex < 0 || nIndex > m_modules.GetSize() || pModule == nullptr) {
        CInvalidArgException::Throw();
    }
    m_modules.InsertAt(nIndex, pModule);
    if (pRecord != nullptr) {
        pRecord->ModuleInserted(nIndex);
    }
}

void CPreset::InsertNewDModule(int nIndex, CConversionRecord* pRecord) {
    std::unique_ptr<CFxModule> pModule =
        NewModule(m_nProductId, kTypeD, kEffect2000, kDModuleParams);
    InsertModule(nIndex, pModule.get(), pRecord);
    pModule.release();
}

void CPreset::InsertNewNModule(int nIndex, CConversionRecord* pRecord) {
    std::unique_ptr<CFxModule> pModule =
        NewModule(m_nProductId, kTypeN, kEffect2100, kNModuleParams);
    InsertModule(nIndex, pModule.get(), pRecord);
    pModule.release();
}

void CPreset::AddNewModifier(CConversionRecord* pRecord) {
    std::unique_ptr<CModifier> pModifier(new CModifier(this));
    pModifier->m_nProductId = m_nProductId;
    pModifier->m_nType = kModifierKind130;
    pModifier->m_params.Add(kZeroParam);
    tagPARAM_LINK unassigned = {tagPARAM_LINK::kUnassigned, 0, kZeroParam, kZeroParam};
    for (int i = 0; i < kNewModifierLinks; ++i) {
        pModifier->m_links.Add(unassigned);
    }
    m_modifiers.Add(pModifier.get());
    pModifier.release();
    if (pRecord != nullptr) {
        pRecord->ModifierAdded();
    }
}

void CPreset::RemoveModule(int nIndex, CConversionRecord* pRecord) {
    delete m_modules.GetAt(nIndex);
    m_modules.RemoveAt(nIndex);
    if (pRecord != nullptr) {
        pRecord->ModuleRemoved(nIndex);
    }
}

void CPreset::RemoveModifier(int nIndex, CConversionRecord* pRecord) {
    delete m_modifiers.GetAt(nIndex);
    m_modifiers.RemoveAt(nIndex);
    if (pRecord != nullptr) {
        pRecord->ModifierRemoved(nIndex);
    }
}
