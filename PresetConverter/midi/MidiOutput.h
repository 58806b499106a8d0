#pragma once
#include <string>
#include <vector>

// An output port, open: what is sent goes to the port it was opened on.
class IMidiOutput {
public:
    virtual ~IMidiOutput() = default;
    // Sends one whole message; raises CMidiError when the system refuses it.
    virtual void Send(const std::vector<unsigned char>& message) = 0;
    // Whether the port it was opened on is still there.
    virtual bool IsPortPresent() = 0;
    virtual const std::string& GetPortName() const = 0;
};
