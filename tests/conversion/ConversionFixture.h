#pragma once
// Small presets in memory for the conversion tests.
//
//   CPreset preset;
//   FillPreset(preset, 0x57, 14);                  // modules 0 to 13: plain modules
//   SetModule(preset, 12, kTypeN, 2100, {5, 6, 7}); // module 12 replaced
//   AddModifier(preset, 7, {{12, 2}});              // a modifier of kind 7 linking 12:2
//
// A plain module i has type 0x01, effect kPlainEffect + i and the one parameter {i, 0}, so that
// its source index shows after any edit; no conversion rule touches it. Every block holds 8
// bytes, 0xB0 + k.

#include "conversion/ModuleCodes.h"
#include "preset/Preset.h"
#include "preset/Products.h"
#include "sysex/FailureWords.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

constexpr BYTE kPlainType = 0x01;
constexpr WORD kPlainEffect = 1000;
constexpr int kProduct59 = 0x59; // a product that does not exist
constexpr int kBlockLength = 8;
constexpr BYTE kBlockFill = 0xB0;
// Products in the order the tables use; kProduct59 last.
constexpr int kProducts[] = {kProduct56, kProduct57, kProduct58, kProduct5A, kProduct59};

inline tagPARAM P(int nValue, int nSize = 0) {
    return tagPARAM{nValue, nSize};
}

inline std::vector<tagPARAM> Params(std::initializer_list<int> values) {
    std::vector<tagPARAM> params;
    for (int v : values) {
        params.push_back(P(v));
    }
    return params;
}

inline std::vector<tagPARAM> ParamsOf(const CBaseModule& module) {
    std::vector<tagPARAM> params;
    for (int i = 0; i < module.m_params.GetSize(); ++i) {
        params.push_back(module.m_params.GetAt(i));
    }
    return params;
}

// "{v,w} {v,w} ...": parameter lists compared as text show both lists on a mismatch.
inline std::string ParamText(const std::vector<tagPARAM>& params) {
    std::string text;
    for (const tagPARAM& param : params) {
        text += (text.empty() ? "{" : " {") + std::to_string(param.nValue) + "," +
                std::to_string(param.nSize) + "}";
    }
    return text;
}

inline std::string ParamText(const CBaseModule& module) {
    return ParamText(ParamsOf(module));
}

inline void SetParams(CFxModule& module, const std::vector<tagPARAM>& params) {
    module.m_params.RemoveAll();
    for (const tagPARAM& param : params) {
        module.m_params.Add(param);
    }
}

inline void SetParams(CFxModule& module, std::initializer_list<int> values) {
    SetParams(module, Params(values));
}

// A module of nProduct, not in any preset.
inline CFxModule MakeModule(int nProduct, BYTE nType, WORD nEffectId,
                            const std::vector<tagPARAM>& params) {
    CFxModule module;
    module.m_nProductId = nProduct;
    module.m_nType = nType;
    module.m_nEffectId = nEffectId;
    SetParams(module, params);
    return module;
}

// Empties the preset, then gives it nProduct, nModules plain modules and four blocks.
inline void FillPreset(CPreset& preset, int nProduct, int nModules) {
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        delete preset.m_modules.GetAt(i);
    }
    preset.m_modules.RemoveAll();
    for (int i = 0; i < preset.m_modifiers.GetSize(); ++i) {
        delete preset.m_modifiers.GetAt(i);
    }
    preset.m_modifiers.RemoveAll();
    preset.m_nProductId = static_cast<BYTE>(nProduct);
    for (int i = 0; i < nModules; ++i) {
        CFxModule* pModule = new CFxModule;
        preset.m_modules.Add(pModule);
        pModule->m_nProductId = nProduct;
        pModule->m_nType = kPlainType;
        pModule->m_nEffectId = static_cast<WORD>(kPlainEffect + i);
        pModule->m_nPosition = static_cast<BYTE>(i);
        pModule->m_params.Add(P(i));
    }
    for (int k = 0; k < CPreset::kBlockCount; ++k) {
        preset.m_blocks[k].m_bytes.SetSize(kBlockLength);
        for (int i = 0; i < kBlockLength; ++i) {
            preset.m_blocks[k].m_bytes[i] = static_cast<BYTE>(kBlockFill + k);
        }
    }
    preset.m_nHeaderTail1 = CPreset::kHeaderTail1;
}

// Module nIndex of the preset becomes a module of the preset's product with these fields.
inline CFxModule& SetModule(CPreset& preset, int nIndex, BYTE nType, WORD nEffectId,
                            const std::vector<tagPARAM>& params) {
    CFxModule& module = *preset.m_modules.GetAt(nIndex);
    module.m_nType = nType;
    module.m_nEffectId = nEffectId;
    SetParams(module, params);
    return module;
}

inline CFxModule& SetModule(CPreset& preset, int nIndex, BYTE nType, WORD nEffectId,
                            std::initializer_list<int> values) {
    return SetModule(preset, nIndex, nType, nEffectId, Params(values));
}

struct tagLINK_TO {
    int nModule;
    int nParam;
};

inline tagPARAM_LINK Link(int nModule, int nParam) {
    return tagPARAM_LINK{static_cast<BYTE>(nModule), static_cast<BYTE>(nParam), P(11), P(22)};
}

// Appends a modifier of the preset's product, with one parameter and the given links.
inline CModifier& AddModifier(CPreset& preset, BYTE nKind,
                              std::initializer_list<tagLINK_TO> links) {
    CModifier* pModifier = new CModifier(&preset);
    preset.m_modifiers.Add(pModifier);
    pModifier->m_nProductId = preset.m_nProductId;
    pModifier->m_nType = nKind;
    pModifier->m_params.Add(P(nKind));
    for (const tagLINK_TO& link : links) {
        tagPARAM_LINK added = Link(link.nModule, link.nParam);
        pModifier->m_links.Add(added);
    }
    return *pModifier;
}

// The effect numbers of the modules in list order.
inline std::vector<int> EffectsOf(const CPreset& preset) {
    std::vector<int> effects;
    for (int i = 0; i < preset.m_modules.GetSize(); ++i) {
        effects.push_back(preset.m_modules.GetAt(i)->m_nEffectId);
    }
    return effects;
}

// Plain effects kPlainEffect + first to kPlainEffect + last.
inline std::vector<int> PlainEffects(int nFirst, int nLast) {
    std::vector<int> effects;
    for (int i = nFirst; i <= nLast; ++i) {
        effects.push_back(kPlainEffect + i);
    }
    return effects;
}

inline std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const std::vector<int>& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

inline std::vector<BYTE> BlockBytes4(const CPreset& preset) {
    std::vector<BYTE> bytes;
    for (int k = 0; k < CPreset::kBlockCount; ++k) {
        bytes.push_back(preset.m_blocks[k].m_bytes.GetAt(4));
    }
    return bytes;
}
