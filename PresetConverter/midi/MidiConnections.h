#pragma once
#include <string>
#include <vector>

// Which ports of a MIDI system are connected to which: what JACK and the ALSA sequencer tell of
// any port, so that the tool knows whether what it sends still reaches the port it chose.
class IMidiConnections {
public:
    virtual ~IMidiConnections() = default;
    // The names of the ports connected to the port named strPort, in either direction; false
    // when no port has that name now.
    virtual bool Find(const std::string& strPort, std::vector<std::string>& connected) = 0;
};
