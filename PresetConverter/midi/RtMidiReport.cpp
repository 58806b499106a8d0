/*
 * Carries RtMidi's error callback over to exceptions: OnError stores the text through Record, and
 * the next Check throws it.
 */
#include "midi/RtMidiReport.h"

#include "midi/MidiError.h"

#include <RtMidi.h>

namespace {
void OnError(RtMidiError::Type, const std::string& strText, void* pReport) {
    static_cast<CRtMidiReport*>(pReport)->Record(strText);
}
} // namespace

void CRtMidiReport::Attach(RtMidi& midi) {
    // RtMidi keeps this bare pointer, so the report must outlive the object.
    midi.setErrorCallback(OnError, this);
}

void CRtMidiReport::Check(const std::string& strWhat) {
    if (!m_strText.empty()) {
        const std::string strText = m_strText;
        // Cleared before the throw, or the next Check would raise the same failure again.
        m_strText.clear();
        throw CMidiError(strWhat + ": " + strText);
    }
}

void CRtMidiReport::Record(const std::string& strText) {
    // The first report tells the cause; what follows from it adds nothing.
    if (m_strText.empty()) {
        m_strText = strText;
    }
}
