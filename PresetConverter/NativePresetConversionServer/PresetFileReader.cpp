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
        const BOOL bOpened = file.Open(lpszPath, kSourceOpenFlags, pOpenError);
        if (!bOpened && pOpenError != nullptr) {
            return FALSE;
        }
        if (pPlace != nullptr) {
            pPlace->bSplit = bOpened != FALSE;
        }
        identity = file.GetIdentity();
        preset.ReadSysEx(file);
        file.Close();
    } catch (...) {
        if (pPlace != nullptr) {
            pPlace->nMessages = file.m_messages.GetSize();
            pPlace->nCurrent = file.m_nCurrent;
            pPlace->nPosition = file.m_nPosition;
            const bool bInList = file.m_nCurrent < pPlace->nMessages;
            const CQuarnSysExMsg* pMsg = bInList ? file.m_messages.GetAt(file.m_nCurrent) : nullptr;
            pPlace->nDataSize =
                pMsg != nullptr && pMsg->m_pBytes != nullptr ? pMsg->m_pBytes->GetSize() : 0;
        }
        throw;
    }
    return TRUE;
}
