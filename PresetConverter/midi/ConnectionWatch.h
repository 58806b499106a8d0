#pragma once
#include "midi/MidiConnections.h"

#include <memory>
#include <string>
#include <vector>

// Whether a port of ours is still connected to the port it was opened on. Ours is the port that
// opening connected to it: the connections that port had before are set apart. A port that went,
// a connection taken down, and a port of the same name that came in place of the one that went
// all end it.
class CConnectionWatch {
public:
    // Notes what the port named strTheirs is connected to, before ours is opened on it.
    CConnectionWatch(std::unique_ptr<IMidiConnections> pConnections, std::string strTheirs);

    // After ours was opened: the connections that came are ours. False when none came, so that
    // ours never reached the port.
    bool Opened();
    // Whether one of ours is still connected to the port of that name.
    bool Holds();

private:
    std::unique_ptr<IMidiConnections> m_pConnections;
    std::string m_strTheirs;
    std::vector<std::string> m_before;
    std::vector<std::string> m_ours;
};
