#pragma once
// Between the tests' byte vectors and the bytes a message holds.

#include "support/PresetBuilder.h"
#include "sysex/SysExMsg.h"

inline CByteArray MakeByteArray(const Bytes& bytes) {
    CByteArray array;
    array.Append(bytes.data(), static_cast<int>(bytes.size()));
    return array;
}

// The message's bytes: the wire message when raw, the payload when decoded; none without bytes.
inline Bytes HeldBytes(const CSysExMsg& msg) {
    if (msg.m_pBytes == nullptr || msg.m_pBytes->IsEmpty()) {
        return {};
    }
    return Bytes(msg.m_pBytes->GetData(), msg.m_pBytes->GetData() + msg.m_pBytes->GetSize());
}

inline Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
