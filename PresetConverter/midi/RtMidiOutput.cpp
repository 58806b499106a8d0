/*
 * Opens an output port by name and sends to it through RtMidi. RtMidi's callback only records a
 * failure, so each step here ends in a Check that raises it.
 */
#include "midi/RtMidiOutput.h"

#include "midi/MidiSystemNames.h"
#include "midi/PortMatch.h"
#include "midi/RtMidiPorts.h"

#include <algorithm>

CRtMidiOutput::CRtMidiOutput(CMidiApi::Api api, const std::string& strPort)
    : m_pMidi(OpenRtMidi<RtMidiOut>(api, kMidiClientName, m_report)) {
    const std::vector<std::string> ports =
        RtMidiPortNames(*m_pMidi, m_report, "listing the MIDI output ports");
    const std::size_t nPort = CPortMatch::Find(ports, strPort, "output");
    m_strPort = ports[nPort];
    // nPort counts in the list just read from this same object.
    m_pMidi->openPort(static_cast<unsigned int>(nPort), kMidiSendPortName);
    m_report.Check("opening MIDI output port " + CPortMatch::Quote(m_strPort));
}

// Defined here because destroying m_pMidi needs the complete RtMidiOut, which the header only
// declares.
CRtMidiOutput::~CRtMidiOutput() = default;

void CRtMidiOutput::Send(const std::vector<unsigned char>& message) {
    m_pMidi->sendMessage(&message);
    m_report.Check("sending to MIDI output port " + CPortMatch::Quote(m_strPort));
}

bool CRtMidiOutput::IsPortPresent() {
    // Lists the ports afresh and compares names.
    const std::vector<std::string> ports =
        RtMidiPortNames(*m_pMidi, m_report, "listing the MIDI output ports");
    return std::find(ports.begin(), ports.end(), m_strPort) != ports.end();
}
