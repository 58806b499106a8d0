#pragma once
#include "preset/BaseModule.h"

class CPreset;

// One link of a modifier: a parameter of a module of the same preset, with two values for it.
struct tagPARAM_LINK {
    BYTE nModule; // index in the preset's module list; kUnassigned for none
    BYTE nParam;  // index in that module's parameters
    tagPARAM value1;
    tagPARAM value2;

    static constexpr BYTE kUnassigned = 255;
};

// A modifier: parameters of its own and links to module parameters of its preset.
class CModifier : public CBaseModule {
public:
    explicit CModifier(CPreset* pPreset);
    // A copy of other that belongs to pPreset.
    CModifier(const CModifier& other, CPreset* pPreset);
    CModifier(const CModifier&) = delete;
    CModifier& operator=(const CModifier&) = delete;

    // Record: kind, parameter count, parameters, link count, links.
    void ReadSysEx(CSysExFile<CQuarnSysExMsg>& file) override;
    void WriteSysEx(CSysExFile<CQuarnSysExMsg>& file) const override;

    static constexpr int kNoLink = -1;

    void Convert(int nProduct) override;
    bool CanConvert(int nProduct) const override;
    // The first assigned link that cannot follow a conversion to nProduct, or kNoLink.
    int FirstLinkThatCannotFollow(int nProduct) const;

    BYTE m_nType;
    CPreset* m_pPreset;
    CArray<tagPARAM_LINK, tagPARAM_LINK&> m_links;
};
