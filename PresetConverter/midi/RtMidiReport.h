#pragma once
#include <string>

class RtMidi;

// What RtMidi reports of one of its objects. RtMidi tells some failures (a message it could not
// send, a server it could not reach) only as warnings to its error callback; the callback keeps
// them here, and the caller turns them into failures where it looks.
class CRtMidiReport {
public:
    CRtMidiReport() = default;
    CRtMidiReport(const CRtMidiReport&) = delete;
    CRtMidiReport& operator=(const CRtMidiReport&) = delete;

    void Attach(RtMidi& midi);
    // Raises CMidiError, strWhat followed by RtMidi's text, when RtMidi has reported anything
    // since the last look.
    void Check(const std::string& strWhat);

    void Record(const std::string& strText);

private:
    std::string m_strText;
};
