/*
 * Puts hand-built messages into temporary files for CSysExFile to read, and decodes what
 * CSysExFile wrote with DecodeFile, so that the class under test does not check itself.
 */
#include "MessageFile.h"

CMessageSpec Message(BYTE nProcedureId, const Bytes& payload) {
    CMessageSpec message;
    message.m_nProcedureId = nProcedureId;
    message.m_payload = payload;
    return message;
}

CMessageFileReader::CMessageFileReader(const std::vector<CMessageSpec>& messages, UINT nOpenFlags)
    : CMessageFileReader(EncodeFile(messages), nOpenFlags) {}

// The folder is declared before the path and the file, so it exists when the path is made and is
// removed last. A failed open is recorded and leaves File() unopened.
CMessageFileReader::CMessageFileReader(const Bytes& fileBytes, UINT nOpenFlags)
    : m_strPath(m_dir.Path("messages.syx")) {
    WriteFileBytes(m_strPath, fileBytes);
    if (!m_file.Open(m_strPath.c_str(), nOpenFlags)) {
        ADD_FAILURE() << "cannot open " << m_strPath;
    }
}

Bytes WrittenPayload(const std::function<void(CSysExFile<CQuarnSysExMsg>&)>& write) {
    CTempDir dir;
    const std::string strPath = dir.Path("written.syx");
    {
        CSysExFile<CQuarnSysExMsg> file;
        if (!file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite)) {
            ADD_FAILURE() << "cannot create " << strPath;
            return {};
        }
        file.AddMessage()->SetHeader(0x00, 0x5A, kSpecBlockProcedure, nullptr, 0);
        write(file);
        // The file must be closed before it is read back below.
        file.Close();
    }
    const std::vector<CMessageSpec> messages = DecodeFile(ReadFileBytes(strPath));
    if (messages.size() != 1) {
        ADD_FAILURE() << "expected one message, got " << messages.size();
        return {};
    }
    return messages[0].m_payload;
}
