#pragma once
// The names this program's own ports carry in the MIDI system.

constexpr const char* kMidiClientName = "presetconv";
constexpr const char* kMidiSendPortName = "send";
constexpr const char* kMidiReceivePortName = "receive";
