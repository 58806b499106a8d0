/*
 * Carries messages from RtMidi's thread to the thread that reads them. OnMessage gets the object
 * back from the callback's untyped pointer and calls Arrived, which queues a copy under m_mutex
 * and wakes Receive. The constructor goes from name to index to open port, and throws if any step
 * fails.
 */
#include "midi/RtMidiInput.h"

#include "midi/MidiSystemNames.h"
#include "midi/PortMatch.h"
#include "midi/RtMidiPorts.h"

namespace {
void OnMessage(double, std::vector<unsigned char>* pMessage, void* pInput) {
    static_cast<CRtMidiInput*>(pInput)->Arrived(*pMessage);
}
} // namespace

CRtMidiInput::CRtMidiInput(CMidiApi::Api api, const std::string& strPort)
    : m_pMidi(OpenRtMidi<RtMidiIn>(api, CMidiApi::ClientName(api), m_report)) {
    const std::vector<std::string> ports =
        RtMidiPortNames(*m_pMidi, m_report, "listing the MIDI input ports");
    const std::size_t nPort = CPortMatch::Find(ports, strPort, "input");
    m_strPort = ports[nPort];
    // SysEx is what is wanted; clock and active sensing, which never are, stay out.
    m_pMidi->ignoreTypes(false, true, true);
    // Set before the port opens: a message that came without a callback would go to RtMidi's own
    // queue, which nothing here reads.
    m_pMidi->setCallback(OnMessage, this);
    m_pWatch = WatchPort(api, m_strPort);
    m_pMidi->openPort(static_cast<unsigned int>(nPort), kMidiReceivePortName);
    m_report.Check("opening MIDI input port " + CPortMatch::Quote(m_strPort));
    CheckOpened(m_pWatch.get(), "input", m_strPort);
}

CRtMidiInput::~CRtMidiInput() {
    // RtMidi's thread hands messages over until its object is gone, which must come before the
    // queue they go into.
    m_pMidi.reset();
}

bool CRtMidiInput::Receive(std::vector<unsigned char>& message, std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested before waiting too, so a message already queued returns at once,
    // even with a wait of zero.
    if (!m_arrived.wait_for(lock, wait, [this] { return !m_messages.empty(); })) {
        return false;
    }
    message = std::move(m_messages.front());
    m_messages.pop_front();
    return true;
}

bool CRtMidiInput::IsConnected() {
    return IsStillConnected(m_pWatch.get(), *m_pMidi, m_report, m_strPort,
                            "listing the MIDI input ports");
}

void CRtMidiInput::Arrived(const std::vector<unsigned char>& message) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(message);
    }
    // Notified after the lock is released, so that the woken reader need not wait for it.
    m_arrived.notify_one();
}
