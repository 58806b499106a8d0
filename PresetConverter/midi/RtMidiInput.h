#pragma once
#include "midi/MidiApi.h"
#include "midi/RtMidiReport.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CConnectionWatch;
class RtMidiIn;

// An input port opened through RtMidi: the messages that arrive on it since it was opened, in
// order. RtMidi hands each message over on a thread of its own; they wait here until Receive
// takes them.
class CRtMidiInput {
public:
    // Opens the port strPort names as CPortMatch finds it; raises CMidiError.
    CRtMidiInput(CMidiApi::Api api, const std::string& strPort);
    ~CRtMidiInput();

    // The next message, waiting up to wait for one; false when none came.
    bool Receive(std::vector<unsigned char>& message, std::chrono::milliseconds wait);
    // Whether what the port sends still reaches ours: the port is there and, where the system
    // tells, still connected to ours.
    bool IsConnected();
    const std::string& GetPortName() const { return m_strPort; }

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
