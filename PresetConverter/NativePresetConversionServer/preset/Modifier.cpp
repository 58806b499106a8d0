/*
 * Reads and writes a modifier's record and copies a modifier for a given preset. The record has to
 * be walked in order, because its values vary in length and the link count is found only after the
 * last parameter. The preset pointer comes from the constructor, and reading leaves it alone.
 */
#include "preset/Modifier.h"

#include "sysex/PresetException.h"

namespace {
// The kind, the parameter count and the link count.
constexpr int kRecordFieldBytes = 3;
// A link: its module and parameter indices and its two values.
constexpr int kLinkMaxBytes = 2 + 2 * kParamMaxBytes;
} // namespace

CModifier::CModifier(CPreset* pPreset) : m_nType(0), m_pPreset(pPreset) {}

// The preset is the argument, not other's, while the links are copied with their indices
// unchanged, so they now refer to modules of pPreset.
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
    // Sized before the loop, so the reference taken to each link stays valid while it is filled.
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
    // Both counts are checked before any byte is put: the buffer holds 255 of each at their
    // longest, 3 + 255 * (5 + 12) = 4338 bytes.
    if (m_params.GetSize() > kMaxRecordCount || m_links.GetSize() > kMaxRecordCount) {
        CPresetException::Throw(CPresetException::badCount);
    }
    BYTE record[kRecordFieldBytes + kMaxRecordCount * (kParamMaxBytes + kLinkMaxBytes)];
    int n = 0;
    record[n++] = m_nType;
    record[n++] = static_cast<BYTE>(m_params.GetSize());
    for (int i = 0; i < m_params.GetSize(); ++i) {
        n += EncodeParam(m_params.GetAt(i), record + n);
    }
    record[n++] = static_cast<BYTE>(m_links.GetSize());
    for (int i = 0; i < m_links.GetSize(); ++i) {
        const tagPARAM_LINK& link = m_links.GetAt(i);
        record[n++] = link.nModule;
        record[n++] = link.nParam;
        n += EncodeParam(link.value1, record + n);
        n += EncodeParam(link.value2, record + n);
    }
    file.Write(record, static_cast<UINT>(n));
}
