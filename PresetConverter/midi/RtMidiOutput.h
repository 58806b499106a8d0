#pragma once
#include "midi/MidiApi.h"
#include "midi/RtMidiReport.h"

#include <memory>
#include <string>
#include <vector>

class CConnectionWatch;
class RtMidiOut;

// An output port opened through RtMidi: what is sent goes to the port it was opened on.
class CRtMidiOutput {
public:
    // Opens the port strPort names as CPortMatch finds it; raises CMidiError.
    CRtMidiOutput(CMidiApi::Api api, const std::string& strPort);
    ~CRtMidiOutput();

    // Sends one whole message; raises CMidiError when the system refuses it.
    void Send(const std::vector<unsigned char>& message);
    // Whether what is sent still reaches the port it was opened on: the port is there and, where
    // the system tells, ours is still connected to that very port.
    bool IsConnected();
    const std::string& GetPortName() const { return m_strPort; }

private:
    CRtMidiReport m_report;
    std::unique_ptr<RtMidiOut> m_pMidi;
    std::string m_strPort;
    std::unique_ptr<CConnectionWatch> m_pWatch; // null where the system tells no connections
};
