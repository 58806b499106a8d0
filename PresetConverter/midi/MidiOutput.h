#pragma once
#include <string>
#include <vector>

// An output port, open: what is sent goes to the port it was opened on.
class IMidiOutput {
public:
    virtual ~IMidiOutput() = default;
    // Sends one whole message; raises CMidiError when the system refuses it.
    virtual void Send(const std::vector<unsigned char>& message) = 0;
    // Whether what is sent still reaches the port it was opened on: the port is there and, where
    // the system tells, ours is still connected to that very port.
    virtual bool IsConnected() = 0;
    virtual const std::string& GetPortName() const = 0;
};
