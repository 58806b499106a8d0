#pragma once
#include "preset/Preset.h"

#include <string>

// Whether a preset converts to a product, as the preset itself answers, and when it does not,
// the module or modifier whose refusal decided it. The preset asks its modules first and its
// modifiers after them, and the first refusal it does not accept decides, so that refusal is
// the first one among the modules or, when no module refuses, among the modifiers.
class CConversionVerdict {
public:
    enum Refuser { kNoRefuser, kModuleRefuses, kModifierRefuses };
    static constexpr int kNoIndex = -1;

    // Raises what the preset's CanConvert raises.
    static CConversionVerdict Ask(const CPreset& preset, int nProduct);

    bool Converts() const { return m_bConverts; }
    Refuser GetRefuser() const { return m_nRefuser; }
    int GetIndex() const { return m_nIndex; }
    // For a refusing modifier: the first of its links that cannot follow, if any.
    int GetLink() const { return m_nLink; }

    // "module 12 (type 'n' 0x6E, effect 2100) cannot be converted to 0x58 (.vxd)"; empty when
    // the preset converts.
    std::string Describe(const CPreset& preset) const;

private:
    CConversionVerdict(bool bConverts, Refuser nRefuser, int nIndex, int nLink, int nProduct);

    bool m_bConverts;
    Refuser m_nRefuser;
    int m_nIndex;
    int m_nLink;
    int m_nProduct;
};
