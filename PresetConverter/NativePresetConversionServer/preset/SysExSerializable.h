#pragma once
#include "sysex/QuarnSysExMsg.h"
#include "sysex/SysExFile.h"

// Every object of a preset reads itself from the current message of a message-list file and
// writes itself at the file's write position. Nothing is deleted through this interface.
class ISysExSerializable {
public:
    virtual void ReadSysEx(CSysExFile<CQuarnSysExMsg>& file) = 0;
    virtual void WriteSysEx(CSysExFile<CQuarnSysExMsg>& file) const = 0;

protected:
    ISysExSerializable() = default;
    ISysExSerializable(const ISysExSerializable&) = default;
    ISysExSerializable& operator=(const ISysExSerializable&) = default;
    ~ISysExSerializable() = default;
};
