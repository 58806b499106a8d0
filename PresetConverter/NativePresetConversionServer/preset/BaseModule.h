#pragma once
#include "platform/Array.h"
#include "preset/Convertible.h"
#include "preset/Param.h"
#include "preset/SysExSerializable.h"

// Common base of effect modules and modifiers: the parameter values in wire order, and the
// product for which that list is laid out.
class CBaseModule : public IConvertible, public ISysExSerializable {
public:
    // A record's counts are single bytes.
    static constexpr int kMaxRecordCount = 255;

    CBaseModule();

    void Copy(const CBaseModule& other);

    // Takes the product ID of the current message; reads no payload byte.
    void ReadSysEx(CSysExFile<CQuarnSysExMsg>& file) override;
    // Writes nothing: the product travels in the message header.
    void WriteSysEx(CSysExFile<CQuarnSysExMsg>& file) const override;

    CArray<tagPARAM, tagPARAM> m_params;
    int m_nProductId;
};
