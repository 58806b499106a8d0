#include "ConvertedBytes.h"

#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

void CConvertedBytes::Rehearse(const CPreset& preset, int nProduct) {
    CPreset copy(preset);
    copy.Convert(nProduct);
    Build(copy);
}

void CConvertedBytes::Build(const CPreset& converted) {
    // Never opened: the messages stay in the file object, which deletes them.
    CSysExFile<CQuarnSysExMsg> file;
    converted.WriteSysEx(file);
    if (file.m_bDirty) {
        file.CommitBuffer(); // the writer packs the last message when it closes the file
    }
}
