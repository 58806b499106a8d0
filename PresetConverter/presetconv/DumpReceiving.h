#pragma once
#include "ReceivedFiles.h"

#include "midi/DumpCollector.h"
#include "midi/MidiApi.h"
#include "midi/RtMidiSystem.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// presetconv receive: presets a unit sends as dumps, taken from an input port and written, one
// into a file or every one into a folder, until --count of them came, the wait for the next ends,
// or the run is stopped.
class CDumpReceiving {
public:
    // How long receive waits for a dump to begin.
    static constexpr int kDefaultTimeoutS = 60;
    // Once a dump has begun, a pause this long between its bytes ends it as cut short; after a
    // dump into a file, no other beginning within it ends the run.
    static constexpr int kDumpPauseS = 2;

    struct tagOPTIONS {
        CMidiApi::Api api = CMidiApi::kAlsa;
        std::string strPort;
        std::string strOutput;
        int nTimeoutS = kDefaultTimeoutS;
        bool bForce = false;
        int nCount = 0; // 0: as many as come
        bool bReconnect = false;
    };

    explicit CDumpReceiving(tagOPTIONS options);
    // The exit status; raises CMidiError and CFailure for what ends the run.
    int Run();

private:
    // Checks and writes one dump, and says where it went; false when it did not go where asked.
    bool Write(const std::vector<unsigned char>& bytes);
    // When the wait for a dump, or for more of one, ends: the run's status, or CMidiError.
    int WaitEnded(const CDumpCollector& collector, int nStatus) const;
    // The port of that name once it is back, within the timeout; CMidiError when it is not.
    std::unique_ptr<CRtMidiInput> AwaitReturn(CRtMidiSystem& system,
                                              const std::string& strName) const;
    // Once a dump has begun, the pause that cuts it short.
    std::chrono::seconds Pause() const;
    std::string TimeoutText() const;
    // What the run has received, for a line that ends it: "; 3 presets were received".
    std::string Received() const;
    // The line a signal that ends the run says.
    std::string Stopped(bool bDumpBegun, const std::string& strCutShort) const;

    tagOPTIONS m_options;
    CReceivedFiles m_files;
    std::string m_strPort; // as the tool shows it
    int m_nReceived = 0;
};
