#pragma once
#include "midi/MidiApi.h"
#include "midi/RtMidiReport.h"

#include <RtMidi.h>

#include <memory>
#include <string>
#include <vector>

// What the RtMidi input and output and the system's port lists share.

// RtMidi's object for one of our APIs, its reports kept in report. Raises CMidiError when this
// build has no such API, or the system behind it cannot be reached.
template <class TMidi>
std::unique_ptr<TMidi> OpenRtMidi(CMidiApi::Api api, const std::string& strClient,
                                  CRtMidiReport& report);
// The names of the ports a RtMidi object sees, in its order.
std::vector<std::string> RtMidiPortNames(RtMidi& midi, CRtMidiReport& report,
                                         const std::string& strWhat);

extern template std::unique_ptr<RtMidiIn> OpenRtMidi<RtMidiIn>(CMidiApi::Api, const std::string&,
                                                               CRtMidiReport&);
extern template std::unique_ptr<RtMidiOut> OpenRtMidi<RtMidiOut>(CMidiApi::Api, const std::string&,
                                                                 CRtMidiReport&);
