#include "midi/MidiApi.h"

#include "midi/MidiSystemNames.h"
#include "platform/ToolHost.h"

namespace {
struct tagAPI_ROW {
    CMidiApi::Api api;
    const char* lpszName;
    const char* lpszUnreachable;
};

constexpr tagAPI_ROW kApis[] = {
    {CMidiApi::kAlsa, "alsa", "the ALSA sequencer cannot be opened"},
    {CMidiApi::kJack, "jack", "no JACK server can be reached"},
    {CMidiApi::kWindows, "windows", "the Windows MIDI system does not answer"},
};

const tagAPI_ROW& RowOf(CMidiApi::Api api) {
    for (const tagAPI_ROW& row : kApis) {
        if (row.api == api) {
            return row;
        }
    }
    return kApis[0];
}
} // namespace

CMidiApi::Api CMidiApi::Default() {
    // Find leaves api untouched when it knows no such name, so this start value is the fallback.
    Api api = kAlsa;
    // The build names the platform's usual API.
    Find(PRESETCONV_MIDI_DEFAULT_API, api);
    return api;
}

const char* CMidiApi::Name(Api api) {
    return RowOf(api).lpszName;
}

bool CMidiApi::Find(const std::string& strName, Api& api) {
    for (const tagAPI_ROW& row : kApis) {
        if (strName == row.lpszName) {
            api = row.api;
            return true;
        }
    }
    return false;
}

std::vector<CMidiApi::Api> CMidiApi::All() {
    std::vector<Api> apis;
    for (const tagAPI_ROW& row : kApis) {
        apis.push_back(row.api);
    }
    return apis;
}

std::vector<std::string> CMidiApi::Names() {
    std::vector<std::string> names;
    for (const tagAPI_ROW& row : kApis) {
        names.push_back(row.lpszName);
    }
    return names;
}

std::string CMidiApi::NameList(const std::vector<Api>& apis) {
    std::string strNames;
    for (const Api api : apis) {
        strNames += (strNames.empty() ? "" : ", ") + std::string(Name(api));
    }
    return strNames;
}

const char* CMidiApi::Unreachable(Api api) {
    return RowOf(api).lpszUnreachable;
}

std::string CMidiApi::ClientName(Api api) {
    // libjack names the socket a client is told things through by the client's name and the
    // user alone, not by the server: two clients of one name at once, on any two servers, take
    // the same socket, and one of them fails to open ("Cannot open presetconv client", about
    // one open in fifty while another run is about). A name of this process's own has a socket
    // of its own.
    if (api == kJack) {
        return std::string(kMidiClientName) + "-" + std::to_string(ProcessId());
    }
    return kMidiClientName;
}
