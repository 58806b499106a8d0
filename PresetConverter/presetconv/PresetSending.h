#pragma once
#include "midi/MidiApi.h"

#include <chrono>
#include <string>
#include <vector>

// presetconv send: preset files, and the presets of folders, sent to a unit over an output port,
// each message whole, at the pace a MIDI cable keeps; each file said to be sent once its last
// message has left and the connection still holds.
class CPresetSending {
public:
    // The pause a unit is given to store one message before the next, unless --delay says.
    static constexpr int kDefaultDelayMs = 50;

    struct tagOPTIONS {
        CMidiApi::Api api = CMidiApi::kAlsa;
        std::string strPort;
        int nDelayMs = kDefaultDelayMs;
        std::vector<std::string> inputs;
    };

    // How long a message takes on a MIDI cable: ten bits a byte (start, eight data bits, stop)
    // at 31,250 bits a second.
    static std::chrono::microseconds WireTime(std::size_t nBytes);

    explicit CPresetSending(tagOPTIONS options);
    // The exit status; raises CMidiError and CFailure for what ends the run.
    int Run();

private:
    struct tagOUTGOING {
        std::string strFile;
        std::string strSummary;
        std::vector<std::vector<unsigned char>> messages;
    };

    // Every file read and checked before anything is sent; false after telling what is wrong
    // with each that fails.
    bool ReadOutgoing();
    // What became of the run when it ends after nSent messages of file nFile (all of them: its
    // last still on its way): for the line of a connection that broke, or of a signal that
    // ended the run.
    std::string WhereItStopped(std::size_t nFile, std::size_t nSent) const;

    tagOPTIONS m_options;
    std::vector<tagOUTGOING> m_outgoing;
};
