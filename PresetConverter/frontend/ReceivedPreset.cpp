#include "frontend/ReceivedPreset.h"

#include "frontend/ToolError.h"

#include "platform/CaughtFailure.h"
#include "sysex/SysExFile.h"

#include <algorithm>

namespace {
// Cuts the bytes into messages at every end byte, as a preset file is cut, and decodes each.
void AddMessages(const std::vector<unsigned char>& bytes, CSysExFile<CQuarnSysExMsg>& file) {
    auto start = bytes.begin();
    while (start != bytes.end()) {
        const auto end = std::find(start, bytes.end(), CSysExMsg::kEnd);
        const auto stop = end == bytes.end() ? end : end + 1;
        CByteArray wire;
        wire.Append(&*start, static_cast<int>(stop - start));
        CQuarnSysExMsg* pMsg = new CQuarnSysExMsg(wire);
        try {
            file.m_messages.Add(pMsg);
        } catch (...) {
            delete pMsg;
            throw;
        }
        start = stop;
    }
}
} // namespace

CReceivedPreset::CReceivedPreset(const std::vector<unsigned char>& bytes,
                                 const std::string& strOrigin) {
    // The file is never opened: it only holds the messages while the preset reads them.
    CSysExFile<CQuarnSysExMsg> file;
    try {
        AddMessages(bytes, file);
        m_preset.ReadSysEx(file);
    } catch (...) {
        const int nMessage = std::min(file.m_messages.GetSize(), CPreset::kMessageCount - 1);
        const int nCurrent =
            file.m_messages.GetSize() == CPreset::kMessageCount ? file.m_nCurrent : nMessage;
        throw CToolError(strOrigin, "is not a valid preset",
                         CToolError::TakeText(CaughtFailure()) + " (message " +
                             std::to_string(nCurrent + 1) + " of " +
                             std::to_string(CPreset::kMessageCount) + ")");
    }
}
