/*
 * Lists ports through an RtMidi object that lives for one call, and opens them through objects the
 * caller then owns.
 */
#include "midi/RtMidiSystem.h"

#include "midi/RtMidiPorts.h"

namespace {
template <class TMidi>
std::vector<std::string> PortsOf(CMidiApi::Api api, const std::string& strWhat) {
    // Declared before pMidi so that it is destroyed after the object that reports into it.
    CRtMidiReport report;
    std::unique_ptr<TMidi> pMidi = OpenRtMidi<TMidi>(api, CMidiApi::ClientName(api), report);
    return RtMidiPortNames(*pMidi, report, strWhat);
}
} // namespace

std::vector<CMidiApi::Api> CRtMidiSystem::CompiledApis() {
    // Without the leading colons the name would mean this method, which would call itself.
    return ::CompiledApis();
}

std::vector<std::string> CRtMidiSystem::GetInputPorts() {
    return PortsOf<RtMidiIn>(m_api, "listing the MIDI input ports");
}

std::vector<std::string> CRtMidiSystem::GetOutputPorts() {
    return PortsOf<RtMidiOut>(m_api, "listing the MIDI output ports");
}

std::unique_ptr<CRtMidiInput> CRtMidiSystem::OpenInput(const std::string& strPort) {
    return std::make_unique<CRtMidiInput>(m_api, strPort);
}

std::unique_ptr<CRtMidiOutput> CRtMidiSystem::OpenOutput(const std::string& strPort) {
    return std::make_unique<CRtMidiOutput>(m_api, strPort);
}
