#pragma once
#include <chrono>
#include <string>
#include <vector>

// An input port, open: the messages that arrive on it since it was opened, in order.
class IMidiInput {
public:
    virtual ~IMidiInput() = default;
    // The next message, waiting up to wait for one; false when none came.
    virtual bool Receive(std::vector<unsigned char>& message, std::chrono::milliseconds wait) = 0;
    // Whether what the port sends still reaches ours: the port is there and, where the system
    // tells, still connected to ours.
    virtual bool IsConnected() = 0;
    virtual const std::string& GetPortName() const = 0;
};
