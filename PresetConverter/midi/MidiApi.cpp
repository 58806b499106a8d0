/*
 * Ties each API to its command-line name through one table, kApis, which Name, Find and Names all
 * walk. An API without a row there has an empty name and cannot be found.
 */
#include "midi/MidiApi.h"

namespace {
struct tagAPI_ROW {
    CMidiApi::Api api;
    const char* lpszName;
};

constexpr tagAPI_ROW kApis[] = {
    {CMidiApi::kAlsa, "alsa"},
    {CMidiApi::kJack, "jack"},
    {CMidiApi::kWindows, "windows"},
};
} // namespace

CMidiApi::Api CMidiApi::Default() {
    // Find leaves api untouched when it knows no such name, so this start value is the fallback.
    Api api = kAlsa;
    // The build names the platform's usual API.
    Find(PRESETCONV_MIDI_DEFAULT_API, api);
    return api;
}

const char* CMidiApi::Name(Api api) {
    for (const tagAPI_ROW& row : kApis) {
        if (row.api == api) {
            return row.lpszName;
        }
    }
    return "";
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

std::vector<std::string> CMidiApi::Names() {
    std::vector<std::string> names;
    for (const tagAPI_ROW& row : kApis) {
        names.push_back(row.lpszName);
    }
    return names;
}
