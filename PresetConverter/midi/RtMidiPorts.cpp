/*
 * Creates RtMidi objects for the tool's APIs and lists the ports they see, with failures raised as
 * CMidiError. OpenRtMidi makes sure the API is compiled in, constructs the object with std::cerr
 * diverted, then attaches the report that later calls are checked against.
 */
#include "midi/RtMidiPorts.h"

#include "midi/MidiError.h"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace {
// RtMidi tells what it finds while it starts (no devices, say) on the standard error stream,
// before a callback can take it; the tool says the same in its own words.
class CStartupWords {
public:
    CStartupWords() : m_pStream(std::cerr.rdbuf(m_words.rdbuf())) {}
    // Puts the old buffer back before m_words is destroyed, also when a constructor throws, so
    // std::cerr is not left with a dead buffer.
    ~CStartupWords() { std::cerr.rdbuf(m_pStream); }
    CStartupWords(const CStartupWords&) = delete;
    CStartupWords& operator=(const CStartupWords&) = delete;

private:
    // Must stay declared before m_pStream, whose initializer already uses this stream's buffer.
    std::ostringstream m_words;
    std::streambuf* m_pStream;
};

RtMidi::Api RtMidiApiOf(CMidiApi::Api api) {
    switch (api) {
    case CMidiApi::kAlsa:
        return RtMidi::LINUX_ALSA;
    case CMidiApi::kJack:
        return RtMidi::UNIX_JACK;
    case CMidiApi::kWindows:
        return RtMidi::WINDOWS_MM;
    }
    return RtMidi::UNSPECIFIED;
}

std::string CompiledApiNames() {
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    std::string strNames;
    // Going by the tool's own names keeps table order and leaves out APIs that only RtMidi knows:
    // with ALSA and JACK compiled in, the result is "alsa, jack".
    for (const std::string& strName : CMidiApi::Names()) {
        CMidiApi::Api api = CMidiApi::kAlsa;
        CMidiApi::Find(strName, api);
        if (std::find(compiled.begin(), compiled.end(), RtMidiApiOf(api)) != compiled.end()) {
            strNames += (strNames.empty() ? "" : ", ") + strName;
        }
    }
    return strNames;
}
} // namespace

template <class TMidi>
std::unique_ptr<TMidi> OpenRtMidi(CMidiApi::Api api, const std::string& strClient,
                                  CRtMidiReport& report) {
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    const RtMidi::Api rtApi = RtMidiApiOf(api);
    // Asked for an API it lacks, RtMidi would take another one.
    if (std::find(compiled.begin(), compiled.end(), rtApi) == compiled.end()) {
        throw CMidiError(std::string("this presetconv cannot use the ") + CMidiApi::Name(api) +
                         " MIDI API; it has " + CompiledApiNames());
    }
    try {
        const CStartupWords quiet;
        std::unique_ptr<TMidi> pMidi(new TMidi(rtApi, strClient));
        report.Attach(*pMidi);
        return pMidi;
    } catch (const RtMidiError& error) {
        throw CMidiError(std::string("the ") + CMidiApi::Name(api) +
                         " MIDI system cannot be used: " + error.getMessage());
    }
}

// The template's body is visible only in this file, so each type it is used with needs an
// instantiation here, matching the extern declaration in the header.
template std::unique_ptr<RtMidiIn> OpenRtMidi<RtMidiIn>(CMidiApi::Api, const std::string&,
                                                        CRtMidiReport&);
template std::unique_ptr<RtMidiOut> OpenRtMidi<RtMidiOut>(CMidiApi::Api, const std::string&,
                                                          CRtMidiReport&);

std::vector<std::string> RtMidiPortNames(RtMidi& midi, CRtMidiReport& report,
                                         const std::string& strWhat) {
    std::vector<std::string> names;
    const unsigned int nCount = midi.getPortCount();
    // Looks before the loop, so that a count from a failed call is not used.
    report.Check(strWhat);
    for (unsigned int i = 0; i < nCount; ++i) {
        names.push_back(midi.getPortName(i));
        // One failed name abandons the whole list; a returned list therefore has every port at its
        // RtMidi index.
        report.Check(strWhat);
    }
    return names;
}
