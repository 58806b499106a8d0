/*
 * Opens an output port by name and sends to it, looking at m_report after each RtMidi step because
 * a failure may show only there. The watch is made before the port opens and consulted just after,
 * then again by IsConnected.
 */
#include "midi/RtMidiOutput.h"

#include "midi/MidiSystemNames.h"
#include "midi/PortMatch.h"
#include "midi/RtMidiPorts.h"

CRtMidiOutput::CRtMidiOutput(CMidiApi::Api api, const std::string& strPort)
    : m_pMidi(OpenRtMidi<RtMidiOut>(api, CMidiApi::ClientName(api), m_report)) {
    const std::vector<std::string> ports =
        RtMidiPortNames(*m_pMidi, m_report, "listing the MIDI output ports");
    const std::size_t nPort = CPortMatch::Find(ports, strPort, "output");
    m_strPort = ports[nPort];
    m_pWatch = WatchPort(api, m_strPort);
    // openPort takes a position, not a name, so nPort must come from the list this same object
    // gave.
    m_pMidi->openPort(static_cast<unsigned int>(nPort), kMidiSendPortName);
    m_report.Check("opening MIDI output port " + CPortMatch::Quote(m_strPort));
    CheckOpened(m_pWatch.get(), "output", m_strPort);
}

CRtMidiOutput::~CRtMidiOutput() = default;

void CRtMidiOutput::Send(const std::vector<unsigned char>& message) {
    m_pMidi->sendMessage(&message);
    m_report.Check("sending to MIDI output port " + CPortMatch::Quote(m_strPort));
}

bool CRtMidiOutput::IsConnected() {
    return IsStillConnected(m_pWatch.get(), *m_pMidi, m_report, m_strPort,
                            "listing the MIDI output ports");
}
