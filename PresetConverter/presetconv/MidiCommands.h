#pragma once
#include "DumpReceiving.h"
#include "PresetSending.h"

#include "midi/MidiApi.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

class CMidiUnreachable;

// presetconv ports, send and receive: the MIDI ports there are, presets sent to a unit, and
// presets received from one.
class CMidiCommands {
public:
    void Add(CLI::App& app, const char* lpszExitStatusText);
    // Whether the command line named one of them.
    bool Parsed() const;
    // Runs the one named; the exit status.
    int Run();

private:
    int RunPorts();
    void AddApiOption(CLI::App* pCommand);
    // --port, of the port of that kind ("input", "output").
    void AddPortOption(CLI::App* pCommand, const char* lpszKind);
    CMidiApi::Api Api() const;
    // The failure of a MIDI system that cannot be reached, with which API was tried and which
    // others this build has.
    std::string WithOtherApis(const CMidiUnreachable& error, CMidiApi::Api api) const;

    CLI::App* m_pPorts = nullptr;
    CLI::App* m_pSend = nullptr;
    CLI::App* m_pReceive = nullptr;
    std::string m_strApi;
    bool m_bJson = false;
    CPresetSending::tagOPTIONS m_send;
    CDumpReceiving::tagOPTIONS m_receive;
    std::string m_strPort;
};
