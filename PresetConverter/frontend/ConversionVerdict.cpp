/*
 * Keeps a preset's own answer about a product as a value and puts it into words on request. The
 * verdict holds the refusal's indices and not the preset, so Describe must be given the preset
 * that Ask questioned, with its modules, modifiers and links still in the same places.
 */
#include "ConversionVerdict.h"

#include "PresetText.h"
#include "ProductTable.h"

CConversionVerdict::CConversionVerdict(const CPreset::tagREFUSAL& refusal, int nProduct)
    : m_refusal(refusal), m_nProduct(nProduct) {}

// Relies on a default tagREFUSAL naming kNoPart, the value Converts tests for.
CConversionVerdict CConversionVerdict::OfConverting(int nProduct) {
    return CConversionVerdict(CPreset::tagREFUSAL(), nProduct);
}

CConversionVerdict CConversionVerdict::Ask(const CPreset& preset, int nProduct) {
    return CConversionVerdict(preset.FindRefusal(nProduct), nProduct);
}

std::string CConversionVerdict::Describe(const CPreset& preset) const {
    const std::string strTarget = " cannot be converted to " + CProductTable::Describe(m_nProduct);
    const int nIndex = m_refusal.nIndex;
    switch (m_refusal.nPart) {
    case CPreset::tagREFUSAL::kModule:
        return CPresetText::Module(nIndex, *preset.m_modules.GetAt(nIndex)) + strTarget;
    case CPreset::tagREFUSAL::kModifier: {
        const CModifier& modifier = *preset.m_modifiers.GetAt(nIndex);
        std::string strText = CPresetText::Modifier(nIndex, modifier) + strTarget;
        // kNoLink is a mark and no index, so it must not reach GetAt.
        if (m_refusal.nLink != CModifier::kNoLink) {
            strText += ": its link " + std::to_string(m_refusal.nLink) + " to " +
                       CPresetText::LinkTarget(modifier.m_links.GetAt(m_refusal.nLink)) +
                       " cannot follow";
        }
        return strText;
    }
    case CPreset::tagREFUSAL::kNoPart:
        break;
    }
    return std::string();
}
