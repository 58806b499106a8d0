#pragma once
#include "midi/MidiApi.h"
#include "midi/MidiInput.h"
#include "midi/RtMidiReport.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

class CConnectionWatch;
class RtMidiIn;

// An input port opened through RtMidi. RtMidi hands each message over on a thread of its own;
// they wait here, in order, until Receive takes them.
class CRtMidiInput : public IMidiInput {
public:
    // Opens the port strPort names as CPortMatch finds it; raises CMidiError.
    CRtMidiInput(CMidiApi::Api api, const std::string& strPort);
    ~CRtMidiInput() override;

    bool Receive(std::vector<unsigned char>& message, std::chrono::milliseconds wait) override;
    bool IsConnected() override;
    const std::string& GetPortName() const override { return m_strPort; }

    void Arrived(const std::vector<unsigned char>& message);

private:
    CRtMidiReport m_report;
    std::unique_ptr<RtMidiIn> m_pMidi;
    std::string m_strPort;
    std::unique_ptr<CConnectionWatch> m_pWatch; // null where the system tells no connections
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::vector<unsigned char>> m_messages;
};
