#include "midi/RtMidiPorts.h"

#include "midi/LibraryMessages.h"
#include "midi/MidiError.h"
#include "midi/MidiLibraries.h"
#include "midi/MidiUnreachable.h"
#include "midi/PortMatch.h"

#include <algorithm>
#include <iostream>
#include <sstream>

namespace {
// RtMidi tells what it finds while it starts (no server, say) on the standard error stream,
// before a callback can take it; the tool says the same in its own words.
class CStartupWords {
public:
    CStartupWords() : m_pStream(std::cerr.rdbuf(m_words.rdbuf())) {}
    // Puts the old buffer back before m_words is destroyed, also when a constructor throws, so
    // std::cerr is not left with a dead buffer.
    ~CStartupWords() { std::cerr.rdbuf(m_pStream); }
    CStartupWords(const CStartupWords&) = delete;
    CStartupWords& operator=(const CStartupWords&) = delete;

    std::string GetText() const { return m_words.str(); }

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

// RtMidi's text of a failure, without the blank lines it writes around it.
std::string RtMidiText(std::string strText) {
    strText.erase(0, strText.find_first_not_of('\n'));
    strText.erase(strText.find_last_not_of('\n') + 1);
    return strText;
}
} // namespace

std::vector<CMidiApi::Api> CompiledApis() {
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    std::vector<CMidiApi::Api> apis;
    for (const CMidiApi::Api api : CMidiApi::All()) {
        if (std::find(compiled.begin(), compiled.end(), RtMidiApiOf(api)) != compiled.end()) {
            apis.push_back(api);
        }
    }
    return apis;
}

template <class TMidi>
std::unique_ptr<TMidi> OpenRtMidi(CMidiApi::Api api, const std::string& strClient,
                                  CRtMidiReport& report) {
    const std::vector<CMidiApi::Api> compiled = CompiledApis();
    // Asked for an API it lacks, RtMidi would take another one.
    if (std::find(compiled.begin(), compiled.end(), api) == compiled.end()) {
        throw CMidiError(std::string("this presetconv cannot use the ") + CMidiApi::Name(api) +
                         " MIDI API; it has " + CMidiApi::NameList(compiled));
    }
    CMidiLibraries::KeepMessages(api);
    CLibraryMessages::TakeFirst(); // what came before is no cause of this
    std::unique_ptr<TMidi> pMidi;
    std::string strStartup;
    try {
        const CStartupWords words;
        pMidi.reset(new TMidi(RtMidiApiOf(api), strClient));
        strStartup = words.GetText();
    } catch (const RtMidiError& error) {
        throw CMidiUnreachable::For(api, RtMidiText(error.getMessage()));
    }
    // JACK's warning at the start is of a server not reached; WinMM's only that no device is
    // plugged in, which the port lists show.
    if (!strStartup.empty() && api != CMidiApi::kWindows) {
        throw CMidiUnreachable::For(api, RtMidiText(strStartup));
    }
    report.Attach(*pMidi);
    return pMidi;
}

// The template's body is visible only in this file, so each type it is used with needs an
// instantiation here, matching the extern declaration in the header.
template std::unique_ptr<RtMidiIn> OpenRtMidi<RtMidiIn>(CMidiApi::Api, const std::string&,
                                                        CRtMidiReport&);
template std::unique_ptr<RtMidiOut> OpenRtMidi<RtMidiOut>(CMidiApi::Api, const std::string&,
                                                          CRtMidiReport&);

std::unique_ptr<CConnectionWatch> WatchPort(CMidiApi::Api api, const std::string& strPort) {
    std::unique_ptr<IMidiConnections> pConnections = CMidiLibraries::OpenConnections(api);
    if (pConnections == nullptr) {
        return nullptr;
    }
    return std::make_unique<CConnectionWatch>(std::move(pConnections), strPort);
}

void CheckOpened(CConnectionWatch* pWatch, const char* lpszKind, const std::string& strPort) {
    if (pWatch != nullptr && !pWatch->Opened()) {
        const std::string strCause = CLibraryMessages::TakeFirst();
        throw CMidiError(std::string("no connection could be made to MIDI ") + lpszKind + " port " +
                         CPortMatch::Quote(strPort) +
                         (strCause.empty() ? "" : " (" + strCause + ")"));
    }
}

bool IsStillConnected(CConnectionWatch* pWatch, RtMidi& midi, CRtMidiReport& report,
                      const std::string& strPort, const std::string& strWhat) {
    if (pWatch != nullptr) {
        return pWatch->Holds();
    }
    const std::vector<std::string> ports = RtMidiPortNames(midi, report, strWhat);
    return std::find(ports.begin(), ports.end(), strPort) != ports.end();
}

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
