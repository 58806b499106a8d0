#pragma once
// Message-list files over hand-built messages, for tests of what reads from and writes to one.
//
//   CMessageFileReader reader({Message(0x2A, {0x7F, 0x81, 0xC8})});
//   tagPARAM p = ReadParam(reader.File());
//
//   Bytes payload = WrittenPayload([](CSysExFile<CQuarnSysExMsg>& f) { WriteParam(f, {5, 2}); });

#include "PresetBuilder.h"
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

#include <functional>

// A message of procedure nProcedureId with that payload, device 0 and product 0x5A.
CMessageSpec Message(BYTE nProcedureId, const Bytes& payload);

// A file holding the messages, opened for reading (loaded) for as long as the object lives.
class CMessageFileReader {
public:
    explicit CMessageFileReader(const std::vector<CMessageSpec>& messages,
                                UINT nOpenFlags = CFile::modeRead);
    explicit CMessageFileReader(const Bytes& fileBytes, UINT nOpenFlags = CFile::modeRead);

    CSysExFile<CQuarnSysExMsg>& File() { return m_file; }
    const std::string& Path() const { return m_strPath; }

private:
    CTempDir m_dir; // outlives the file
    std::string m_strPath;
    CSysExFile<CQuarnSysExMsg> m_file;
};

// Opens a new file for writing, adds one message with its header, lets write put the payload,
// closes the file and returns the decoded payload of the message written.
Bytes WrittenPayload(const std::function<void(CSysExFile<CQuarnSysExMsg>&)>& write);
