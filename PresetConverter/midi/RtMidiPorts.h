#pragma once
#include "midi/ConnectionWatch.h"
#include "midi/MidiApi.h"
#include "midi/RtMidiReport.h"

#include <RtMidi.h>

#include <memory>
#include <string>
#include <vector>

// What the RtMidi input and output and the system's port lists share.

// The APIs this build's RtMidi has, in CMidiApi's order.
std::vector<CMidiApi::Api> CompiledApis();
// RtMidi's object for one of our APIs, its reports kept in report. Raises CMidiError when this
// build has no such API, or the system behind it cannot be reached.
template <class TMidi>
std::unique_ptr<TMidi> OpenRtMidi(CMidiApi::Api api, const std::string& strClient,
                                  CRtMidiReport& report);
// A watch on the connection of ours to the port strPort, taken before ours is opened; null where
// the system tells no connections. CMidiError when the system cannot be reached.
std::unique_ptr<CConnectionWatch> WatchPort(CMidiApi::Api api, const std::string& strPort);
// After ours was opened on the port: CMidiError, naming the port of that kind ("input",
// "output"), when the system made no connection to it.
void CheckOpened(CConnectionWatch* pWatch, const char* lpszKind, const std::string& strPort);
// Whether ours is still connected to the port, by the watch, or else by the port's name among
// those the object sees.
bool IsStillConnected(CConnectionWatch* pWatch, RtMidi& midi, CRtMidiReport& report,
                      const std::string& strPort, const std::string& strWhat);
// The names of the ports a RtMidi object sees, in its order.
std::vector<std::string> RtMidiPortNames(RtMidi& midi, CRtMidiReport& report,
                                         const std::string& strWhat);

extern template std::unique_ptr<RtMidiIn> OpenRtMidi<RtMidiIn>(CMidiApi::Api, const std::string&,
                                                               CRtMidiReport&);
extern template std::unique_ptr<RtMidiOut> OpenRtMidi<RtMidiOut>(CMidiApi::Api, const std::string&,
                                                                 CRtMidiReport&);
