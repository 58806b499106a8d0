#include "ConversionVerdict.h"

#include "PresetText.h"
#include "ProductTable.h"

CConversionVerdict::CConversionVerdict(bool bConverts, Refuser nRefuser, int nIndex, int nLink,
                                       int nProduct)
    : m_bConverts(bConverts), m_nRefuser(nRefuser), m_nIndex(nIndex), m_nLink(nLink),
      m_nProduct(nProduct) {}

CConversionVerdict CConversionVerdict::Ask(const CPreset& preset, int nProduct) {
    if (preset.CanConvert(nProduct)) {
        return CConversionVerdict(true, kNoRefuser, kNoIndex, kNoIndex, nProduct);
    }
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        if (!preset.m_modules.GetAt(i)->CanConvert(nProduct)) {
            return CConversionVerdict(false, kModuleRefuses, i, kNoIndex, nProduct);
        }
    }
    for (int i = 0; i < preset.m_modifiers.GetSize(); ++i) {
        const CModifier& modifier = *preset.m_modifiers.GetAt(i);
        if (modifier.CanConvert(nProduct)) {
            continue;
        }
        for (int k = 0; k < modifier.m_links.GetSize(); ++k) {
            const tagPARAM_LINK& link = modifier.m_links.GetAt(k);
            if (link.nModule != tagPARAM_LINK::kUnassigned &&
                !preset.CanConvertLink(link.nModule, link.nParam, nProduct)) {
                return CConversionVerdict(false, kModifierRefuses, i, k, nProduct);
            }
        }
        return CConversionVerdict(false, kModifierRefuses, i, kNoIndex, nProduct);
    }
    return CConversionVerdict(false, kNoRefuser, kNoIndex, kNoIndex, nProduct);
}

std::string CConversionVerdict::Describe(const CPreset& preset) const {
    const std::string strTarget = " cannot be converted to " + CProductTable::Describe(m_nProduct);
    switch (m_nRefuser) {
    case kModuleRefuses:
        return CPresetText::Module(m_nIndex, *preset.m_modules.GetAt(m_nIndex)) + strTarget;
    case kModifierRefuses: {
        const CModifier& modifier = *preset.m_modifiers.GetAt(m_nIndex);
        std::string strText = CPresetText::Modifier(m_nIndex, modifier) + strTarget;
        if (m_nLink != kNoIndex) {
            strText += ": its link " + std::to_string(m_nLink) + " to " +
                       CPresetText::LinkTarget(modifier.m_links.GetAt(m_nLink)) + " cannot follow";
        }
        return strText;
    }
    case kNoRefuser:
        break;
    }
    return m_bConverts ? std::string() : "the preset" + strTarget;
}
