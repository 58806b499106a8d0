#pragma once
#include "platform/FileException.h"
#include "platform/FileIdentity.h"
#include "preset/Preset.h"

#include <cstddef>

class CQuarnSysExMsg;
template <class TMsg> class CSysExFile;

// The one way to read a preset from a path, as the driver reads its source: the whole file
// loaded as messages, the preset read from them, the file closed.
class CPresetFileReader {
public:
    // How far reading came when it failed: the messages the file was split into (all of the
    // file, or as far as splitting came), and the message being read then, with the byte of
    // its data being read and the size of that data.
    struct tagPLACE {
        int nMessages = 0;
        bool bSplit = false;
        int nCurrent = 0;
        int nPosition = 0;
        int nDataSize = 0;
    };

    // Raises what reading raises. A file that cannot be opened holds no messages, so reading
    // it fails on their count; with pOpenError given, the open's own failure is stored there
    // instead and FALSE returned. The place, when asked for, is set before a failure is raised.
    static BOOL Read(const char* lpszPath, CPreset& preset, CFileIdentity& identity,
                     CFileException* pOpenError = nullptr, tagPLACE* pPlace = nullptr);
    // The same from the nSize bytes of a whole preset file, which lpszName stands for in the
    // failures' texts: split into messages as a file is when it is opened, and the preset read
    // from them. Raises what reading raises, the place set first.
    static void ReadBytes(const BYTE* pBytes, std::size_t nSize, const char* lpszName,
                          CPreset& preset, tagPLACE& place);

private:
    // How far reading the messages of file came, into place; bSplit says whether they were
    // split.
    static void NoteStop(const CSysExFile<CQuarnSysExMsg>& file, bool bSplit, tagPLACE& place);
};
