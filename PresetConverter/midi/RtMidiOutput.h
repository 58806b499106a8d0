#pragma once
#include "midi/MidiApi.h"
#include "midi/MidiOutput.h"
#include "midi/RtMidiReport.h"

#include <memory>

class CConnectionWatch;
class RtMidiOut;

// An output port opened through RtMidi.
class CRtMidiOutput : public IMidiOutput {
public:
    // Opens the port strPort names as CPortMatch finds it; raises CMidiError.
    CRtMidiOutput(CMidiApi::Api api, const std::string& strPort);
    ~CRtMidiOutput() override;

    void Send(const std::vector<unsigned char>& message) override;
    bool IsConnected() override;
    const std::string& GetPortName() const override { return m_strPort; }

private:
    CRtMidiReport m_report;
    std::unique_ptr<RtMidiOut> m_pMidi;
    std::string m_strPort;
    std::unique_ptr<CConnectionWatch> m_pWatch; // null where the system tells no connections
};
