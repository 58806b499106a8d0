#include "preset/FxModule.h"

#include "sysex/PresetException.h"

namespace {
constexpr int kBitsPerByte = 8;
constexpr BYTE kByteMask = 0xFF;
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
    m_nEffectId = static_cast<WORD>((nHigh << kBitsPerByte) | nLow);
    const int nCount = ReadFieldByte(file);
    m_params.SetSize(nCount);
    for (int i = 0; i < nCount; ++i) {
        m_params[i] = ReadParam(file);
    }
}

void CFxModule::WriteSysEx(CSysExFile<CQuarnSysExMsg>& file) const {
    if (m_params.GetSize() > kMaxRecordCount) {
        CPresetException::Throw(CPresetException::badCount);
    }
    WriteFieldByte(file, m_nType);
    WriteFieldByte(file, m_nPosition);
    WriteFieldByte(file, static_cast<BYTE>(m_nEffectId >> kBitsPerByte));
    WriteFieldByte(file, static_cast<BYTE>(m_nEffectId & kByteMask));
    WriteFieldByte(file, static_cast<BYTE>(m_params.GetSize()));
    for (int i = 0; i < m_params.GetSize(); ++i) {
        WriteParam(file, m_params.GetAt(i));
    }
}
