#include "ConvertedBytes.h"

#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

void CConvertedBytes::Rehearse(const CPreset& preset, int nProduct) {
    CPreset copy(preset);
    copy.Convert(nProduct);
    CSysExFile<CQuarnSysExMsg> file; // never opened: it deletes the messages it holds
    Build(copy, file);
}

void CConvertedBytes::Build(const CPreset& converted, CSysExFile<CQuarnSysExMsg>& file) {
    converted.WriteSysEx(file);
    if (file.m_bDirty) {
        file.CommitBuffer(); // the writer packs the last message when it closes the file
    }
}
