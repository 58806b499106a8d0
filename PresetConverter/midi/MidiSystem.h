#pragma once
#include "midi/MidiInput.h"
#include "midi/MidiOutput.h"

#include <memory>
#include <string>
#include <vector>

// The ports of one MIDI system (one API) and the way to open them. Raises CMidiError when the
// system cannot be reached.
class IMidiSystem {
public:
    virtual ~IMidiSystem() = default;
    // The ports by the names the system gives them: those a program reads from, and those it
    // sends to.
    virtual std::vector<std::string> GetInputPorts() = 0;
    virtual std::vector<std::string> GetOutputPorts() = 0;
    // The port whose name is strPort, or the one port whose name holds it; CMidiError when
    // there is none or more than one.
    virtual std::unique_ptr<IMidiInput> OpenInput(const std::string& strPort) = 0;
    virtual std::unique_ptr<IMidiOutput> OpenOutput(const std::string& strPort) = 0;
};
