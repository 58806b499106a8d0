// A modifier's side of a conversion: whether its links can follow, and the links moved to the
// target layout's modules and parameters, or cut.

#include "conversion/ModuleCodes.h"
#include "preset/Modifier.h"
#include "preset/Preset.h"
#include "preset/Products.h"

bool CModifier::CanConvert(int nProduct) const {
    const bool bToOlderLayout =
        nProduct == kProduct56 || nProduct == kProduct57 || nProduct == kProduct58;
    if (m_nProductId != kProduct5A || !bToOlderLayout) {
        return true;
    }
    if (m_nType == kModifierKind130) {
        return false;
    }
    return FirstLinkThatCannotFollow(nProduct) == kNoLink;
}

int CModifier::FirstLinkThatCannotFollow(int nProduct) const {
    for (int i = 0; i < m_links.GetSize(); ++i) {
        const tagPARAM_LINK& link = m_links.GetAt(i);
        if (link.nModule != tagPARAM_LINK::kUnassigned &&
            !m_pPreset->CanConvertLink(link.nModule, link.nParam, nProduct)) {
            return i;
        }
    }
    return kNoLink;
}

void CModifier::Convert(int nProduct) {
    for (int i = 0; i < m_links.GetSize(); ++i) {
        tagPARAM_LINK& link = m_links.ElementAt(i);
        if (link.nModule != tagPARAM_LINK::kUnassigned &&
            !m_pPreset->ConvertLink(link.nModule, link.nParam, nProduct)) {
            link.nModule = tagPARAM_LINK::kUnassigned;
        }
    }
}
