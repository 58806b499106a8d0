#pragma once
#include "midi/MidiApi.h"
#include "midi/MidiSystem.h"

// A MIDI system reached through RtMidi, by one of its APIs.
class CRtMidiSystem : public IMidiSystem {
public:
    explicit CRtMidiSystem(CMidiApi::Api api) : m_api(api) {}

    // The APIs this build's RtMidi has, in CMidiApi's order.
    static std::vector<CMidiApi::Api> CompiledApis();

    std::vector<std::string> GetInputPorts() override;
    std::vector<std::string> GetOutputPorts() override;
    std::unique_ptr<IMidiInput> OpenInput(const std::string& strPort) override;
    std::unique_ptr<IMidiOutput> OpenOutput(const std::string& strPort) override;

private:
    CMidiApi::Api m_api;
};
