#pragma once
#include "midi/MidiApi.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

// presetconv ports, send and receive: the MIDI ports there are, presets sent to a unit, and a
// preset received from one.
class CMidiCommands {
public:
    // The pause a unit is given to store one message before the next, unless --delay says.
    static constexpr int kDefaultDelayMs = 50;
    // How long receive waits for a dump to begin.
    static constexpr int kDefaultTimeoutS = 60;
    // Once a dump has begun, a pause this long between its bytes ends it as cut short.
    static constexpr int kDumpPauseS = 2;

    void Add(CLI::App& app, const char* lpszExitStatusText);
    // Whether the command line named one of them.
    bool Parsed() const;
    // Runs the one named; the exit status.
    int Run();

private:
    int RunPorts();
    int RunSend();
    int RunReceive();
    void AddApiOption(CLI::App* pCommand);
    // --port, of the port of that kind ("input", "output").
    void AddPortOption(CLI::App* pCommand, const char* lpszKind);
    CMidiApi::Api Api() const;

    CLI::App* m_pPorts = nullptr;
    CLI::App* m_pSend = nullptr;
    CLI::App* m_pReceive = nullptr;
    std::string m_strApi;
    std::string m_strPort;
    int m_nDelayMs = kDefaultDelayMs;
    std::vector<std::string> m_files;
    std::string m_strOutput;
    int m_nTimeoutS = kDefaultTimeoutS;
    bool m_bForce = false;
};
