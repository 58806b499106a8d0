/*
 * Loads a preset from a path or from bytes in memory: the input is split into messages, and the
 * preset then reads itself from them. Both routes keep the message file outside the try block, so
 * that on failure NoteStop can still copy its counters for the caller before the exception goes
 * on.
 */
#include "PresetFileReader.h"

#include "sysex/SysExFile.h"

namespace {
// The source is shared with other readers and writers.
constexpr UINT kSourceOpenFlags = CFile::shareDenyNone;
} // namespace

BOOL CPresetFileReader::Read(const char* lpszPath, CPreset& preset, CFileIdentity& identity,
                             CFileException* pOpenError, tagPLACE* pPlace) {
    CSysExFile<CQuarnSysExMsg> file;
    bool bSplit = false;
    try {
        const BOOL bOpened = file.Open(lpszPath, kSourceOpenFlags, pOpenError);
        if (!bOpened && pOpenError != nullptr) {
            return FALSE;
        }
        // Reached only when Open returns, so an exception raised while splitting leaves bSplit
        // false.
        bSplit = bOpened != FALSE;
        identity = file.GetIdentity();
        preset.ReadSysEx(file);
        file.Close();
    } catch (...) {
        if (pPlace != nullptr) {
            NoteStop(file, bSplit, *pPlace);
        }
        throw;
    }
    return TRUE;
}

void CPresetFileReader::ReadBytes(const BYTE* pBytes, std::size_t nSize, const char* lpszName,
                                  CPreset& preset, tagPLACE& place) {
    CSysExFile<CQuarnSysExMsg> file;
    bool bSplit = false;
    try {
        file.LoadBytes(pBytes, nSize, lpszName);
        bSplit = true;
        preset.ReadSysEx(file);
    } catch (...) {
        NoteStop(file, bSplit, place);
        throw;
    }
}

void CPresetFileReader::NoteStop(const CSysExFile<CQuarnSysExMsg>& file, bool bSplit,
                                 tagPLACE& place) {
    place.bSplit = bSplit;
    place.nMessages = file.m_messages.GetSize();
    place.nCurrent = file.m_nCurrent;
    place.nPosition = file.m_nPosition;
    // The index is checked before GetAt: with no messages, index 0 is not below 0, so pMsg stays
    // null and nDataSize becomes 0.
    const bool bInList = file.m_nCurrent < place.nMessages;
    const CQuarnSysExMsg* pMsg = bInList ? file.m_messages.GetAt(file.m_nCurrent) : nullptr;
    place.nDataSize = pMsg != nullptr && pMsg->m_pBytes != nullptr ? pMsg->m_pBytes->GetSize() : 0;
}
