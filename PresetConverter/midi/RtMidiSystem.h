#pragma once
#include "midi/MidiApi.h"
#include "midi/RtMidiInput.h"
#include "midi/RtMidiOutput.h"

#include <memory>
#include <string>
#include <vector>

// The ports of one MIDI system (one API), reached through RtMidi, and the way to open them.
// Raises CMidiError when the system cannot be reached.
class CRtMidiSystem {
public:
    explicit CRtMidiSystem(CMidiApi::Api api) : m_api(api) {}

    // The APIs this build's RtMidi has, in CMidiApi's order.
    static std::vector<CMidiApi::Api> CompiledApis();

    // The ports by the names the system gives them: those a program reads from, and those it
    // sends to.
    std::vector<std::string> GetInputPorts();
    std::vector<std::string> GetOutputPorts();
    // The port whose name is strPort, or the one port whose name holds it; CMidiError when
    // there is none or more than one.
    std::unique_ptr<CRtMidiInput> OpenInput(const std::string& strPort);
    std::unique_ptr<CRtMidiOutput> OpenOutput(const std::string& strPort);

private:
    CMidiApi::Api m_api;
};
