/*
 * Conversion happens once, in the constructor, so Build and GetBytes only write out the held copy
 * and can be called repeatedly without converting again.
 */
#include "ConvertedCopy.h"

#include "sysex/SysExFile.h"

CConvertedCopy::CConvertedCopy(const CPreset& preset, int nProduct, CConversionRecord* pRecord)
    : m_copy(preset) {
    m_copy.Convert(nProduct, pRecord);
}

void CConvertedCopy::Build(CSysExFile<CQuarnSysExMsg>& file) const {
    m_copy.WriteSysEx(file);
}

std::vector<BYTE> CConvertedCopy::GetBytes() const {
    CSysExFile<CQuarnSysExMsg> file; // never opened: it deletes the messages it holds
    Build(file);
    return file.SaveBytes();
}
