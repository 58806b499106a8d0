#include "preset/Modifier.h"

#include "sysex/PresetException.h"

CModifier::CModifier(CPreset* pPreset) : m_nType(0), m_pPreset(pPreset) {}

CModifier::CModifier(const CModifier& other, CPreset* pPreset)
    : m_nType(other.m_nType), m_pPreset(pPreset) {
    CBaseModule::Copy(other);
    m_links.Copy(other.m_links);
}

void CModifier::ReadSysEx(CSysExFile<CQuarnSysExMsg>& file) {
    CBaseModule::ReadSysEx(file);
    m_nType = ReadFieldByte(file);
    const int nParams = ReadFieldByte(file);
    m_params.SetSize(nParams);
    for (int i = 0; i < nParams; ++i) {
        m_params[i] = ReadParam(file);
    }
    const int nLinks = ReadFieldByte(file);
    m_links.SetSize(nLinks);
    for (int i = 0; i < nLinks; ++i) {
        tagPARAM_LINK& link = m_links[i];
        link.nModule = ReadFieldByte(file);
        link.nParam = ReadFieldByte(file);
        link.value1 = ReadParam(file);
        link.value2 = ReadParam(file);
    }
}

void CModifier::WriteSysEx(CSysExFile<CQuarnSysExMsg>& file) const {
    if (m_params.GetSize() > kMaxRecordCount || m_links.GetSize() > kMaxRecordCount) {
        CPresetException::Throw(CPresetException::badCount);
    }
    WriteFieldByte(file, m_nType);
    WriteFieldByte(file, static_cast<BYTE>(m_params.GetSize()));
    for (int i = 0; i < m_params.GetSize(); ++i) {
        WriteParam(file, m_params.GetAt(i));
    }
    WriteFieldByte(file, static_cast<BYTE>(m_links.GetSize()));
    for (int i = 0; i < m_links.GetSize(); ++i) {
        const tagPARAM_LINK& link = m_links.GetAt(i);
        WriteFieldByte(file, link.nModule);
        WriteFieldByte(file, link.nParam);
        WriteParam(file, link.value1);
        WriteParam(file, link.value2);
    }
}
