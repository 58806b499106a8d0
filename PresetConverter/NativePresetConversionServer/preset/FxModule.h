#pragma once
#include "preset/BaseModule.h"

// One effect of a preset: a type code, a position number, an effect number and its parameters.
class CFxModule : public CBaseModule {
public:
    static constexpr BYTE kNewPosition = 255;
    static constexpr BYTE kNewType = 255;
    // GetFlagParamIndex of a type without a flag parameter.
    static constexpr BYTE kNoFlagParam = 255;

    CFxModule();
    CFxModule(const CFxModule& other);
    CFxModule& operator=(const CFxModule&) = delete;

    void Copy(const CFxModule& other);

    // Record: type, position, effect number high byte first, count, parameters.
    void ReadSysEx(CSysExFile<CQuarnSysExMsg>& file) override;
    void WriteSysEx(CSysExFile<CQuarnSysExMsg>& file) const override;

    void Convert(int nProduct) override;
    bool CanConvert(int nProduct) const override;

    // The index of the parameter whose zero or non-zero value the conversion rules test, or
    // kNoFlagParam.
    BYTE GetFlagParamIndex() const;
    bool IsFlagSet() const;
    void ConvertToEffect600();
    // Where parameter nParam lands when this module, as it is now, converts to nProduct; false
    // when it does not survive.
    bool ConvertParamIndex(BYTE& nParam, int nProduct) const;
    // Replaces the parameters with nCount zero parameters, as conversion gives a module it
    // creates or empties.
    void SetZeroParams(int nCount);

    BYTE m_nPosition;
    BYTE m_nType;
    WORD m_nEffectId;
};
