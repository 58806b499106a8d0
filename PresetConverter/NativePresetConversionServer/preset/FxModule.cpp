/*
 * Moves one effect module between its payload record and memory. Reading takes the product from
 * the message first, then the fields in record order; writing builds the same order in a stack
 * buffer and hands it over in one Write. Copy takes the position along with the other fields.
 */
#include "preset/FxModule.h"

#include "sysex/PresetException.h"

namespace {
// Type, position, the effect number's two bytes and the parameter count.
constexpr int kRecordFieldBytes = 5;
} // namespace

CFxModule::CFxModule() : m_nPosition(kNewPosition), m_nType(kNewType), m_nEffectId(0) {}

CFxModule::CFxModule(const CFxModule& other) : CFxModule() {
    Copy(other);
}

void CFxModule::Copy(const CFxModule& other) {
    CBaseModule::Copy(other);
    m_nPosition = other.m_nPosition;
    m_nType = other.m_nType;
    m_nEffectId = other.m_nEffectId;
}

void CFxModule::ReadSysEx(CSysExFile<CQuarnSysExMsg>& file) {
    CBaseModule::ReadSysEx(file);
    m_nType = ReadFieldByte(file);
    m_nPosition = ReadFieldByte(file);
    const BYTE nHigh = ReadFieldByte(file);
    const BYTE nLow = ReadFieldByte(file);
    // High byte first: 0x08 then 0x35 gives 0x0835, effect 2101.
    m_nEffectId = static_cast<WORD>((nHigh << kBitsPerByte) | nLow);
    const int nCount = ReadFieldByte(file);
    m_params.SetSize(nCount);
    for (int i = 0; i < nCount; ++i) {
        m_params[i] = ReadParam(file);
    }
}

void CFxModule::WriteSysEx(CSysExFile<CQuarnSysExMsg>& file) const {
    // The count goes out as one byte and the buffer has room for 255 parameters; 256 would be
    // written as a count of 0.
    if (m_params.GetSize() > kMaxRecordCount) {
        CPresetException::Throw(CPresetException::badCount);
    }
    BYTE record[kRecordFieldBytes + kMaxRecordCount * kParamMaxBytes];
    int n = 0;
    record[n++] = m_nType;
    record[n++] = m_nPosition;
    record[n++] = static_cast<BYTE>(m_nEffectId >> kBitsPerByte);
    record[n++] = static_cast<BYTE>(m_nEffectId & kByteMask);
    record[n++] = static_cast<BYTE>(m_params.GetSize());
    for (int i = 0; i < m_params.GetSize(); ++i) {
        n += EncodeParam(m_params.GetAt(i), record + n);
    }
    file.Write(record, static_cast<UINT>(n));
}
