#pragma once
#include "preset/Preset.h"

#include <string>

// Whether a preset converts to a product, as the preset itself answers (its FindRefusal, which
// its CanConvert is made of), and when it does not, in words.
class CConversionVerdict {
public:
    // What is said of a preset that does not convert, before the refusal's words.
    static constexpr const char* kDoesNotConvert = "does not convert";

    // Raises what the preset's FindRefusal raises.
    static CConversionVerdict Ask(const CPreset& preset, int nProduct);
    // The verdict of a preset known to convert, as a record of its outputs tells it.
    static CConversionVerdict OfConverting(int nProduct);

    bool Converts() const { return m_refusal.nPart == CPreset::tagREFUSAL::kNoPart; }
    const CPreset::tagREFUSAL& GetRefusal() const { return m_refusal; }

    // "module 12 (type 'n' 0x6E, effect 2100) cannot be converted to 0x58 (.vxd)"; empty when
    // the preset converts.
    std::string Describe(const CPreset& preset) const;

private:
    CConversionVerdict(const CPreset::tagREFUSAL& refusal, int nProduct);

    CPreset::tagREFUSAL m_refusal;
    int m_nProduct;
};
