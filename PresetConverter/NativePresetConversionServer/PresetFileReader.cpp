#include "PresetFileReader.h"

#include "sysex/SysExFile.h"

namespace {
// The source is shared with other readers and writers.
constexpr UINT kSourceOpenFlags = CFile::shareDenyNone;
} // namespace

BOOL CPresetFileReader::Read(const char* lpszPath, CPreset& preset, CFileIdentity& identity,
                             CFileException* pOpenError, tagPLACE* pPlace) {
    CSysExFile<CQuarnSysExMsg> file;
    try {
        if (!file.Open(lpszPath, kSourceOpenFlags, pOpenError) && pOpenError != nullptr) {
            return FALSE;
        }
        identity = file.GetIdentity();
        preset.ReadSysEx(file);
        file.Close();
    } catch (...) {
        if (pPlace != nullptr) {
            pPlace->nMessages = file.m_messages.GetSize();
            pPlace->nCurrent = file.m_nCurrent;
        }
        throw;
    }
    return TRUE;
}
